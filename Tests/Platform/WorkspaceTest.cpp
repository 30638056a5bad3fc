#include "Workspace.h"

#include "PrivateBus.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QDBusContext>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The file manager's reveal interface; answers with an error while `refuse` is set.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
    bool refuse = false;

public slots:
    void ShowItems(const QStringList &uris, const QString &)
    {
        shown << uris;
        if (refuse)
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show that"));
    }
};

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

TEST(Workspace, RevealAsksTheFileManagerElseOpensTheFolder)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << bus.problem.toStdString();
    QDBusConnection fileManagerBus = bus.connect(QStringLiteral("filemanager"));
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManagerBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                              QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(fileManagerBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    const QString folder = TestMain::scratch() + QStringLiteral("/Reveal");
    QDir().mkpath(folder + QStringLiteral("/Sub folder"));
    const QString file = folder + QStringLiteral("/a b \u00e9.desktop");
    QFile(file).open(QIODevice::WriteOnly);
    const QString fileURI = QStringLiteral("file://") + folder + QStringLiteral("/a%20b%20%C3%A9.desktop");
    const QString subFolderURI = QStringLiteral("file://") + folder + QStringLiteral("/Sub%20folder");

    QList<QUrl> opened;
    const QDBusConnection session = bus.connect(QStringLiteral("workspace"));
    LinuxWorkspace workspace(session, [&](const QUrl &url) {
        opened << url;
        return true;
    });

    const struct {
        const char *what;
        QString path;
        bool refuse;
        QString shown;   // what the file manager is asked to show; empty: not asked
        QString opened;  // the folder opened instead; empty: none
    } cases[] = {
        {"a file", file, false, fileURI, {}},
        {"a folder", folder + QStringLiteral("/Sub folder/"), false, subFolderURI, {}},
        {"a file the file manager refuses", file, true, fileURI, folder},
        {"a folder the file manager refuses", folder + QStringLiteral("/Sub folder"), true, subFolderURI,
         folder + QStringLiteral("/Sub folder")},
        {"nothing there", folder + QStringLiteral("/gone.txt"), false, {}, {}},
        {"no path", QString(), false, {}, {}},
    };
    for (const auto &c : cases) {
        fileManager.shown.clear();
        opened.clear();
        fileManager.refuse = c.refuse;
        workspace.reveal(c.path);
        if (!c.shown.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.shown.isEmpty(); }, 5000)) << c.what;
        }
        ASSERT_TRUE(PrivateBus::settle(fileManagerBus, session)) << c.what;
        ASSERT_TRUE(PrivateBus::settle(session, session)) << c.what;
        EXPECT_EQ(fileManager.shown, c.shown.isEmpty() ? QList<QStringList>() : QList<QStringList>{{c.shown}}) << c.what;
        EXPECT_EQ(opened, c.opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(c.opened)}) << c.what;
    }

    // No file manager on the bus, then no bus at all: the folder still opens.
    fileManagerBus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    opened.clear();
    workspace.reveal(file);
    ASSERT_TRUE(PrivateBus::settle(session, session));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});

    opened.clear();
    LinuxWorkspace offline(QDBusConnection(QStringLiteral("no session bus")), [&](const QUrl &url) {
        opened << url;
        return true;
    });
    offline.reveal(file);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
}

#include "WorkspaceTest.moc"
