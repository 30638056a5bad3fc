/*
 * Checks where LinuxSystemSettings leads the user for a privacy pane or a settings link. A
 * workspace double records the paths that would be shown, and a small shell script stands in for
 * the desktop's settings programs and logs how it was called. Each case gets a fresh double or an
 * emptied log, so it sees only its own effects. The files and folders are created first, since the
 * results depend on what exists on disk.
 */
#include "SystemSettings.h"

#include "TestMain.h"
#include "Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Reports every app as neither installed nor running, and only notes the paths it is asked to
// reveal, in order.
class RevealingWorkspace : public Workspace {
public:
    QStringList revealed;
    bool isInstalled(const QString &) const override { return false; }
    bool isRunning(const QString &) const override { return false; }
    bool launchInBackground(const QString &) override { return false; }
    void reveal(const QString &path) override { revealed << path; }
};

QStringList tree(const QString &root)
{
    QStringList entries;
    // Hidden and system entries are listed too, so a stray dot file would also show as a change.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    // The iterator promises no order, so two listings can be compared only once they are sorted.
    entries.sort();
    return entries;
}

} // namespace

TEST(SystemSettingsTest, RawValuesAreThePanesKeys)
{
    const QStringList expected{"Privacy_Calendars", "Privacy_Reminders", "Privacy_Contacts",
                               "Privacy_Automation", "Privacy_Photos", "Privacy_AllFiles"};
    QStringList raws;
    // Takes each pane to its key and back, and collects the keys so that their order is checked as
    // well.
    for (const PrivacyPane pane : PrivacyPaneInfo::allCases()) {
        raws << rawValue(pane);
        EXPECT_EQ(PrivacyPaneInfo::fromRaw(rawValue(pane)), pane);
    }
    EXPECT_EQ(raws, expected);
    // Keys match exactly: a missing prefix, other capitals, a trailing blank or an empty string
    // all give no pane.
    for (const char *unknown : {"allFiles", "privacy_allfiles", "Privacy_AllFiles ", ""})
        EXPECT_EQ(PrivacyPaneInfo::fromRaw(QString::fromUtf8(unknown)), std::nullopt) << unknown;
}

TEST(SystemSettingsTest, FullDiskAccessRevealsTheStoreOrTheDeepestFolderThatExists)
{
    const QString library = TestMain::scratch() + QStringLiteral("/settings-home/Library");
    QDir().mkpath(library + QStringLiteral("/Safari"));
    const QString bookmarks = library + QStringLiteral("/Safari/Bookmarks.plist");
    // Opening for writing creates the empty file, and the temporary object closes it at once.
    QFile(bookmarks).open(QIODevice::WriteOnly);

    // On disk there is only Library/Safari/Bookmarks.plist. For the missing NoteStore.sqlite its
    // two parent folders are missing as well, so the search climbs to Library. For
    // Bookmarks.plist/inner the parent exists but is a file, so the answer is the Safari folder.
    // An empty store reveals nothing.
    const struct {
        const char *what;
        QString store;
        QStringList revealed;
    } cases[] = {
        {"the store", bookmarks, {bookmarks}},
        {"a store folder", library + QStringLiteral("/Safari"), {library + QStringLiteral("/Safari")}},
        {"a missing store", library + QStringLiteral("/Safari/History.db"), {library + QStringLiteral("/Safari")}},
        {"a store whose folders are missing", library + QStringLiteral("/Group Containers/group.com.apple.notes/NoteStore.sqlite"), {library}},
        {"a path through a file", bookmarks + QStringLiteral("/inner"), {library + QStringLiteral("/Safari")}},
        {"no store", QString(), {}},
    };
    // Taken before the cases run, to show afterwards that looking for a folder did not create one.
    const QStringList before = tree(TestMain::scratch() + QStringLiteral("/settings-home"));
    for (const auto &c : cases) {
        RevealingWorkspace workspace;
        ScopedWorkspace scoped(workspace);
        LinuxSystemSettings().open(PrivacyPane::allFiles, c.store);
        EXPECT_EQ(workspace.revealed, c.revealed) << c.what;
    }
    EXPECT_EQ(tree(TestMain::scratch() + QStringLiteral("/settings-home")), before) << "nothing is made on the way";
}

TEST(SystemSettingsTest, GrantsOurOwnLayersKeepOpenNothing)
{
    const QString store = TestMain::scratch() + QStringLiteral("/grants.sqlite");
    // The store really exists, so it is the pane and not a missing file that keeps anything from
    // being revealed.
    QFile(store).open(QIODevice::WriteOnly);
    RevealingWorkspace workspace;
    ScopedWorkspace scoped(workspace);
    for (const PrivacyPane pane : PrivacyPaneInfo::allCases()) {
        if (pane == PrivacyPane::allFiles)
            continue;
        LinuxSystemSettings().open(pane, store);
        LinuxSystemSettings().open(pane, QString());
        EXPECT_TRUE(workspace.revealed.isEmpty()) << rawValue(pane).toStdString();
    }
}

TEST(SystemSettingsTest, EverySettingsLinkGoesWhereThisDesktopKeepsIt)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/settings-links");
    // Clears what an earlier run may have left, such as old log lines.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString log = folder + QStringLiteral("/log");
    const QString logger = folder + QStringLiteral("/logger");
    QFile program(logger);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The script adds one line per call, made of its own file name and its arguments, so a call
    // with "notifications" logs "logger notifications".
    program.write("#!/bin/sh\nprintf '%s %s\\n' \"$(basename \"$0\")\" \"$*\" >> '" + QFile::encodeName(log) + "'\n");
    // Linux refuses to run a file that is still open for writing, and closing also flushes the
    // script to disk.
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString entries = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(entries);
    // Writes a desktop entry whose command is the script. The extra --ignored must not turn up in
    // the log, which shows that the entry's own arguments are dropped. The file is closed when the
    // lambda returns.
    const auto entry = [&](const QString &name) {
        QFile file(entries + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nExec=" + QFile::encodeName(logger) + " --ignored\n");
        return file.fileName();
    };
    const QString gnome = entry(QStringLiteral("org.gnome.Settings.desktop"));
    const QString kde = entry(QStringLiteral("systemsettings.desktop"));
    const QString library = QDir::homePath() + QStringLiteral("/Library");
    // The link for all files reveals this folder, so it has to exist; the same goes for the
    // autostart folder and the login items link.
    QDir().mkpath(library);
    const QString autostart = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    QDir().mkpath(autostart);
    // A log that does not exist yet reads as no lines, which is also what a case that starts
    // nothing expects.
    const auto lines = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    };

    // Both desktop entries are present for all of these cases, so the notifications link shows
    // that GNOME's settings come first. An unknown pane, such as displays, does nothing.
    const struct {
        const char *link;
        QStringList revealed;
        QStringList ran;
    } cases[] = {
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles", {library}, {}},
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_Contacts", {}, {}},
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_Automation", {}, {}},
        {"x-apple.systempreferences:com.apple.LoginItems-Settings.extension", {autostart}, {}},
        {"x-apple.systempreferences:com.apple.Notifications-Settings.extension", {}, {QStringLiteral("logger notifications")}},
        {"x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension", {}, {}},
        {"x-apple.systempreferences:com.apple.preference.displays", {}, {}},
    };
    for (const auto &c : cases) {
        QFile::remove(log);
        RevealingWorkspace workspace;
        ScopedWorkspace scoped(workspace);
        LinuxSystemSettings().openLink(QUrl(QString::fromUtf8(c.link)));
        // The script runs as a process of its own and may write late, so its line is waited for.
        // Cases that start nothing have nothing to wait for.
        if (!c.ran.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !lines().isEmpty(); }, 5000)) << c.link;
        }
        EXPECT_EQ(workspace.revealed, c.revealed) << c.link;
        EXPECT_EQ(lines(), c.ran) << c.link;
    }

    // Without GNOME's settings, KDE's; without either, nothing.
    const QUrl notifications(QStringLiteral("x-apple.systempreferences:com.apple.Notifications-Settings.extension"));
    // With GNOME's entry gone, the same link must reach KDE's entry with the name of KDE's module
    // as argument.
    QFile::remove(gnome);
    QFile::remove(log);
    LinuxSystemSettings().openLink(notifications);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lines().isEmpty(); }, 5000));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("logger kcm_notifications")});
    QFile::remove(kde);
    QFile::remove(log);
    LinuxSystemSettings().openLink(notifications);
    // There is no event to wait for when nothing should start, so a wrongly started script gets
    // 300 ms to leave its line.
    QTest::qWait(300);
    EXPECT_TRUE(lines().isEmpty());
}

TEST(SystemSettingsTest, TheRecordingDoubleTakesTheProcessSettingsForItsScope)
{
    RecordingSystemSettings outer, inner;
    ScopedSystemSettings a(outer);
    {
        ScopedSystemSettings b(inner);
        // Both calls go to the inner double, the one installed last, which keeps the pane and the
        // store in the order of the calls.
        SystemSettings::current().open(PrivacyPane::contacts, QString());
        SystemSettings::current().open(PrivacyPane::allFiles, QStringLiteral("/store"));
    }
    // The inner scope has ended, so this call must reach the outer double and leave the inner list
    // as it was.
    SystemSettings::current().open(PrivacyPane::photos, QString());
    const QList<RecordingSystemSettings::Opened> expected{{PrivacyPane::contacts, QString()},
                                                          {PrivacyPane::allFiles, QStringLiteral("/store")}};
    EXPECT_EQ(inner.opened, expected);
    const QList<RecordingSystemSettings::Opened> afterwards{{PrivacyPane::photos, QString()}};
    EXPECT_EQ(outer.opened, afterwards);
}
} // namespace QUILLORY_UNITY_ID
