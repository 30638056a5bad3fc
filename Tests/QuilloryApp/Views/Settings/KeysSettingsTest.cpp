/*
 * Drives the pane of keyboard shortcuts with clicks and key presses, and checks the texts of its
 * buttons, the state of the keys behind it and what reaches the settings file. Every case works on
 * a file of its own, on which the defaults, the keys and the pane are built in that order, each
 * from the one before. A recording is state of the keys and not of a button, so the cases click in
 * the pane and then ask the keys. Stored values are read back through a second Defaults on the
 * same path.
 */
#include "Fixtures/QtPrinters.h"
#include "Model/Keys.h"
#include "TestMain.h"
#include "Views/Settings/KeyRow.h"
#include "Views/Settings/KeysSettings.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

class KeysSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the path, so no case starts from shortcuts that another one
        // stored.
        path = TestMain::scratch() + QStringLiteral("/settings-") + QString::fromLatin1(info->name()) + QStringLiteral(".plist");
        defaults = std::make_unique<Defaults>(path);
        keys = std::make_unique<Keys>(true, *defaults);
        pane = std::make_unique<KeysSettings>(*keys);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }

    // Finds the row by its widget name, so "find" looks for "keyRow.find", and then the button
    // inside that row. The action must have a row in the pane, since the row is used without a
    // check.
    QPushButton *shortcutButton(const char *action) const
    {
        return pane->findChild<QWidget *>(QStringLiteral("keyRow.") + QLatin1String(action))
            ->findChild<QPushButton *>(QStringLiteral("shortcut"));
    }

    QToolButton *resetButton(const char *action) const
    {
        return pane->findChild<QWidget *>(QStringLiteral("keyRow.") + QLatin1String(action))
            ->findChild<QToolButton *>(QStringLiteral("reset"));
    }

    QLabel *note() const { return pane->findChild<QLabel *>(QStringLiteral("note")); }
    QPushButton *resetAll() const { return pane->findChild<QPushButton *>(QStringLiteral("resetAll")); }

    // The order of these members matters: they are destroyed in reverse, so the pane goes before
    // the keys it was given, and the keys before their defaults.
    QString path;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<Keys> keys;
    std::unique_ptr<KeysSettings> pane;
};

TEST_F(KeysSettingsTest, ListsTheActionsInTwoSections)
{
    // Fatal, because the rows are then read by index. The rows of both sections form one list, in
    // which "home" is the eleventh.
    ASSERT_EQ(pane->rows().size(), 20);
    EXPECT_EQ(pane->rows().at(0)->action(), KeyAction::add);
    EXPECT_EQ(pane->rows().at(10)->action(), KeyAction::home);
    QStringList labels;
    for (QLabel *label : pane->findChildren<QLabel *>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Keyboard shortcuts")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Go to")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Search everything")));
    // The list names the keys that work here, as the desktop writes them.
    const std::pair<const char *, const char *> shown[] = {
        {"newProject", "Ctrl+Shift+N"}, {"editHome", "Ctrl+Alt+E"}, {"quickHide", "Ctrl+K"},
        {"sidebar", "Meta+Ctrl+S"},     {"settings", "Ctrl+,"},     {"home", "Ctrl+1"},
    };
    for (const auto &[action, keys] : shown)
        EXPECT_EQ(shortcutButton(action)->text(), QString::fromUtf8(keys)) << action;
    EXPECT_EQ(shortcutButton("find")->toolTip(), QStringLiteral("Change the shortcut"));
    // isVisibleTo asks whether the button would show whenever the pane does, so the answer does
    // not depend on the window being on screen.
    EXPECT_FALSE(resetButton("find")->isVisibleTo(pane.get()));
    EXPECT_FALSE(note()->isVisibleTo(pane.get()));
    EXPECT_FALSE(resetAll()->isEnabled());
}

TEST_F(KeysSettingsTest, RecordsACombinationAndShowsIt)
{
    // The click only starts the recording. The button asks for keys from here on, and its tooltip
    // keeps the old combination in sight.
    QTest::mouseClick(shortcutButton("find"), Qt::LeftButton);
    EXPECT_EQ(keys->recording(), KeyAction::find);
    EXPECT_EQ(shortcutButton("find")->text(), QStringLiteral("Type keys"));
    EXPECT_EQ(shortcutButton("find")->toolTip(), QStringLiteral("Type the new keys. Escape keeps Ctrl+F."));

    // A refused combination leaves a note but does not end the recording, so the next key press is
    // still taken as an attempt for "find".
    QTest::keyClick(shortcutButton("find"), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(note()->isVisibleTo(pane.get()));
    EXPECT_EQ(note()->text(), QStringLiteral("Ctrl+Q quits Quillory everywhere on the Mac. Pick other keys."));
    EXPECT_EQ(keys->recording(), KeyAction::find);

    // Ctrl+R belongs to "refresh". A combination serves one action at a time, so "find" takes it,
    // "refresh" is left with none, and the note says which action lost it.
    QTest::keyClick(shortcutButton("find"), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(keys->recording(), std::nullopt);
    EXPECT_EQ(shortcutButton("find")->text(), QStringLiteral("Ctrl+R"));
    EXPECT_EQ(shortcutButton("refresh")->text(), QStringLiteral("None"));
    EXPECT_EQ(note()->text(), QStringLiteral("Ctrl+R was on Refresh every app, which has no shortcut now."));
    EXPECT_TRUE(resetButton("find")->isVisibleTo(pane.get()));
    EXPECT_EQ(resetButton("find")->toolTip(), QStringLiteral("Back to Ctrl+F"));
    EXPECT_TRUE(resetAll()->isEnabled());
    // Only the two changed actions are stored. "refresh" has an entry although it has no keys now,
    // which tells it from an action that was never changed.
    EXPECT_EQ(Defaults(path).textDictionary(QStringLiteral("keys")),
              (QHash<QString, QString>{{QStringLiteral("find"), QStringLiteral("15:r:1")}, {QStringLiteral("refresh"), QString()}}));

    // Back to the standard: "find" takes Ctrl+F again, the note goes.
    QTest::mouseClick(resetButton("find"), Qt::LeftButton);
    EXPECT_EQ(shortcutButton("find")->text(), QStringLiteral("Ctrl+F"));
    EXPECT_FALSE(resetButton("find")->isVisibleTo(pane.get()));
    EXPECT_FALSE(note()->isVisibleTo(pane.get()));

    // Must give "refresh" back the Ctrl+R that it lost to "find" earlier on.
    QTest::mouseClick(resetAll(), Qt::LeftButton);
    EXPECT_EQ(shortcutButton("refresh")->text(), QStringLiteral("Ctrl+R"));
    EXPECT_FALSE(resetAll()->isEnabled());
    // With everything standard again the whole entry is gone from the file, and not merely
    // emptied.
    EXPECT_FALSE(Defaults(path).contains(QStringLiteral("keys")));
}

TEST_F(KeysSettingsTest, ClicksMoveOrStopTheRecordingAndHidingStopsIt)
{
    QTest::mouseClick(shortcutButton("home"), Qt::LeftButton);
    // A second shortcut button takes the recording over, and "home" shows its old keys again,
    // since nothing was typed for it. Clicking the button that is recording stops it without a
    // change.
    QTest::mouseClick(shortcutButton("today"), Qt::LeftButton);
    EXPECT_EQ(keys->recording(), KeyAction::today);
    EXPECT_EQ(shortcutButton("home")->text(), QStringLiteral("Ctrl+1"));
    QTest::mouseClick(shortcutButton("today"), Qt::LeftButton);
    EXPECT_EQ(keys->recording(), std::nullopt);

    QTest::mouseClick(shortcutButton("today"), Qt::LeftButton);
    // A hidden pane must not go on catching keys, so both the recording and the listening have to
    // end with it.
    pane->hide();
    EXPECT_EQ(keys->recording(), std::nullopt);
    EXPECT_FALSE(keys->isListening());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
