#include "SystemSettings.h"

#include "TestMain.h"
#include "Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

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
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    return entries;
}

} // namespace

TEST(SystemSettingsTest, RawValuesAreThePanesKeys)
{
    const QStringList expected{"Privacy_Calendars", "Privacy_Reminders", "Privacy_Contacts",
                               "Privacy_Automation", "Privacy_Photos", "Privacy_AllFiles"};
    QStringList raws;
    for (const PrivacyPane pane : PrivacyPaneInfo::allCases()) {
        raws << rawValue(pane);
        EXPECT_EQ(PrivacyPaneInfo::fromRaw(rawValue(pane)), pane);
    }
    EXPECT_EQ(raws, expected);
    for (const char *unknown : {"allFiles", "privacy_allfiles", "Privacy_AllFiles ", ""})
        EXPECT_EQ(PrivacyPaneInfo::fromRaw(QString::fromUtf8(unknown)), std::nullopt) << unknown;
}

TEST(SystemSettingsTest, FullDiskAccessRevealsTheStoreOrTheDeepestFolderThatExists)
{
    const QString library = TestMain::scratch() + QStringLiteral("/settings-home/Library");
    QDir().mkpath(library + QStringLiteral("/Safari"));
    const QString bookmarks = library + QStringLiteral("/Safari/Bookmarks.plist");
    QFile(bookmarks).open(QIODevice::WriteOnly);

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

TEST(SystemSettingsTest, TheRecordingDoubleTakesTheProcessSettingsForItsScope)
{
    RecordingSystemSettings outer, inner;
    ScopedSystemSettings a(outer);
    {
        ScopedSystemSettings b(inner);
        SystemSettings::current().open(PrivacyPane::contacts, QString());
        SystemSettings::current().open(PrivacyPane::allFiles, QStringLiteral("/store"));
    }
    SystemSettings::current().open(PrivacyPane::photos, QString());
    const QList<RecordingSystemSettings::Opened> expected{{PrivacyPane::contacts, QString()},
                                                          {PrivacyPane::allFiles, QStringLiteral("/store")}};
    EXPECT_EQ(inner.opened, expected);
    const QList<RecordingSystemSettings::Opened> afterwards{{PrivacyPane::photos, QString()}};
    EXPECT_EQ(outer.opened, afterwards);
}
} // namespace QUILLORY_UNITY_ID
