#include "Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

QString writeEntry(const QString &name, const QByteArray &body)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(body);
    return path;
}

} // namespace

TEST(Workspace, SplitsExecLinesAsDesktopEntriesQuoteThem)
{
    const struct {
        const char *exec;
        QStringList expected;
    } cases[] = {
        {"/usr/lib/firefox-esr/firefox-esr %u", {"/usr/lib/firefox-esr/firefox-esr"}},
        {"app --flag \"two words\" %F", {"app", "--flag", "two words"}},
        {"app \"quote \\\" inside\" 100%%", {"app", "quote \" inside", "100%"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinuxWorkspace::splitExec(QString::fromUtf8(c.exec)), c.expected) << c.exec;
}

TEST(Workspace, PlatformAppsAreAlwaysThere)
{
    LinuxWorkspace workspace;
    EXPECT_TRUE(workspace.isInstalled(QStringLiteral("com.apple.Notes")));
    EXPECT_TRUE(workspace.isRunning(QStringLiteral("com.apple.Safari")));
    EXPECT_TRUE(workspace.launchInBackground(QStringLiteral("com.apple.Notes")));
}

TEST(Workspace, OtherAppsNeedADesktopEntryWhoseProgramExists)
{
    LinuxWorkspace workspace;
    EXPECT_FALSE(workspace.isInstalled(QStringLiteral("org.example.Tool")));
    EXPECT_FALSE(workspace.launchInBackground(QStringLiteral("org.example.Tool")));

    writeEntry(QStringLiteral("org.example.Tool.desktop"), "[Desktop Entry]\nType=Application\nExec=/bin/true %U\n");
    EXPECT_EQ(LinuxWorkspace::desktopEntry(QStringLiteral("org.example.Tool")),
              QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QStringLiteral("/org.example.Tool.desktop"));
    EXPECT_TRUE(workspace.isInstalled(QStringLiteral("org.example.Tool")));

    writeEntry(QStringLiteral("org.example.Gone.desktop"), "[Desktop Entry]\nExec=/no/such/program\n");
    EXPECT_FALSE(workspace.isInstalled(QStringLiteral("org.example.Gone")));
    writeEntry(QStringLiteral("org.example.Hidden.desktop"), "[Desktop Entry]\nExec=/bin/true\nHidden=true\n");
    EXPECT_FALSE(workspace.isInstalled(QStringLiteral("org.example.Hidden")));
    // Known apps are found under their usual entry names.
    writeEntry(QStringLiteral("firefox-esr.desktop"), "[Desktop Entry]\nExec=sh\n");
    EXPECT_TRUE(workspace.isInstalled(QStringLiteral("org.mozilla.firefox")));
}

TEST(Workspace, RunningMeansAProcessOfTheEntrysProgram)
{
    LinuxWorkspace workspace;
    // This test program runs; an entry naming it is running.
    writeEntry(QStringLiteral("org.example.Self.desktop"),
               "[Desktop Entry]\nExec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) + "\n");
    EXPECT_TRUE(workspace.isRunning(QStringLiteral("org.example.Self")));
    EXPECT_FALSE(workspace.isRunning(QStringLiteral("org.example.Nothing")));
}
