/*
 * Checks the path of a key press: a Qt event becomes a combo of key code, text and modifiers, the
 * combo becomes a menu shortcut or a readable name, and while an action is being recorded the
 * combo goes into the key map. Changes to the map are saved in the defaults under "keys".
 * Recording has to start before a key is typed; otherwise the key is left for others. The last
 * test runs the whole path through a shown window with bound actions.
 */
#include "Fixtures/QtPrinters.h"
#include "Model/KeyInput.h"
#include "Model/KeyTexts.h"
#include "Model/Keys.h"
#include "Model/MenuKeys.h"
#include "TestMain.h"

#include <QAction>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr KeyMods cmd = KeyMods::command;

// The event carries no text, so a combo has to come from the key and modifiers alone.
QKeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, QString(), repeat);
}

// The code must be one that keyText knows, as its result is dereferenced directly.
KeyCombo combo(quint16 code, KeyMods mods)
{
    return KeyCombo{code, *KeyCombo::keyText(code), mods};
}

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the running test, so no test reads keys that another one saved.
        path = TestMain::scratch() + QStringLiteral("/keys-") + QString::fromLatin1(info->name()) + QStringLiteral(".plist");
        defaults = std::make_unique<Defaults>(path);
    }

    // What a fresh reader of the file finds under "keys".
    std::optional<QHash<QString, QString>> storedKeys() const
    {
        // Opens the file anew instead of asking `defaults`, so it sees what was written and not
        // what is held in memory.
        return Defaults(path).textDictionary(QStringLiteral("keys"));
    }

    QString path;
    std::unique_ptr<Defaults> defaults;
};

TEST(KeyInputTest, QtKeysStandForTheirUsPositions)
{
    // Qt's Ctrl counts as command and Meta as control. Shifted signs go back to the key they are
    // typed with: the exclamation mark is code 18, the key of the 1, and Backtab is Tab with
    // shift. Keypad digits, the keypad's Enter, Insert and F13 have no combo.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<KeyCombo> combo;
    } cases[] = {
        {Qt::Key_R, Qt::ControlModifier, combo(15, cmd)},
        {Qt::Key_Q, Qt::MetaModifier | Qt::AltModifier, combo(12, KeyMods::control | KeyMods::option)},
        {Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, combo(18, cmd | KeyMods::shift)},
        {Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier, combo(44, cmd | KeyMods::shift)},
        {Qt::Key_Comma, Qt::ControlModifier, combo(43, cmd)},
        {Qt::Key_QuoteLeft, Qt::ControlModifier, combo(50, cmd)},
        {Qt::Key_Backtab, Qt::ShiftModifier, combo(48, KeyMods::shift)},
        {Qt::Key_Backspace, Qt::NoModifier, combo(51, {})},
        {Qt::Key_Escape, Qt::ControlModifier | Qt::AltModifier, combo(53, cmd | KeyMods::option)},
        {Qt::Key_F5, Qt::NoModifier, combo(96, {})},
        {Qt::Key_PageDown, Qt::ControlModifier, combo(121, cmd)},
        {Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, std::nullopt},
        {Qt::Key_Enter, Qt::NoModifier, std::nullopt},
        {Qt::Key_Insert, Qt::ControlModifier, std::nullopt},
        {Qt::Key_F13, Qt::NoModifier, std::nullopt},
    };
    for (const Case &c : cases) {
        const QKeyEvent event = press(c.key, c.modifiers);
        EXPECT_EQ(KeyInput::combo(event), c.combo) << std::hex << c.key;
    }
    // Scan codes give the position whatever the layout: the key right of T is "y" even where
    // it types a "z".
    EXPECT_EQ(KeyInput::codeOfScanCode(21 + 8), 16);
    EXPECT_EQ(KeyInput::codeOfScanCode(86 + 8), 10);
    // The scan codes above are offset by eight, so 3 lies below the first key.
    EXPECT_EQ(KeyInput::codeOfScanCode(3), std::nullopt);
    EXPECT_TRUE(KeyInput::isModifierKey(press(Qt::Key_Control, Qt::ControlModifier)));
    // The key itself decides, not the modifiers held: C with Ctrl down is no modifier key.
    EXPECT_FALSE(KeyInput::isModifierKey(press(Qt::Key_C, Qt::ControlModifier)));
}

TEST(KeyInputTest, CombosBecomeMenuShortcuts)
{
    // Codes 51 and 117 must stay apart as Backspace and Delete. A combo whose text is not a single
    // key, here "ab", gives an empty sequence, which no key press sets off.
    struct Case {
        KeyCombo combo;
        QKeySequence sequence;
    } cases[] = {
        {combo(15, cmd), QKeySequence(Qt::CTRL | Qt::Key_R)},
        {standard(KeyAction::newProject), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {standard(KeyAction::sidebar), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_S)},
        {standard(KeyAction::editHome), QKeySequence(Qt::ALT | Qt::CTRL | Qt::Key_E)},
        {standard(KeyAction::settings), QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {standard(KeyAction::back), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)},
        {combo(96, {}), QKeySequence(Qt::Key_F5)},
        {combo(51, cmd), QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {combo(117, cmd), QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {combo(50, cmd), QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft)},
        {KeyCombo{0, QStringLiteral("ab"), cmd}, QKeySequence()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyInput::equivalent(c.combo), c.sequence) << c.combo.label().toStdString();
}

TEST(KeyInputTest, KeysAreNamedAsTheDesktopWritesThem)
{
    // Command is Ctrl, option Alt and control Meta here: a name says the keys that work.
    struct Case {
        // The modifiers are written in a fixed order, Meta, Ctrl, Alt, Shift, whatever order they
        // were combined in.
        KeyCombo combo;
        const char *name;
    } cases[] = {
        {standard(KeyAction::quickHide), "Ctrl+K"},
        {standard(KeyAction::editHome), "Ctrl+Alt+E"},
        {standard(KeyAction::sidebar), "Meta+Ctrl+S"},
        {standard(KeyAction::newProject), "Ctrl+Shift+N"},
        {standard(KeyAction::settings), "Ctrl+,"},
        {standard(KeyAction::back), "Ctrl+["},
        {combo(125, cmd | KeyMods::shift | KeyMods::option | KeyMods::control), "Meta+Ctrl+Alt+Shift+Down"},
        {combo(53, cmd | KeyMods::option), "Ctrl+Alt+Esc"},
        {combo(111, KeyMods::shift), "Shift+F12"},
        {combo(49, KeyMods::control), "Meta+Space"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyInput::name(c.combo), QString::fromUtf8(c.name)) << c.combo.label().toStdString();

    // Modifiers without a key are named too, with no plus sign left at the end.
    struct Mods {
        KeyMods mods;
        const char *name;
    } mods[] = {
        {KeyMods::command, "Ctrl"},
        {KeyMods::option, "Alt"},
        {KeyMods::control, "Meta"},
        {KeyMods::shift, "Shift"},
        {cmd | KeyMods::shift | KeyMods::control, "Meta+Ctrl+Shift"},
    };
    for (const Mods &m : mods)
        EXPECT_EQ(KeyInput::name(m.mods), QString::fromUtf8(m.name)) << int(m.mods.raw);
}

TEST_F(KeysTest, RecordingTakesAShortcutFromAnotherAction)
{
    // The flag says whether the holder reads and writes the defaults; a demo run passes false.
    Keys keys(true, *defaults);
    QSignalSpy mapChanged(&keys, &Keys::mapChanged);
    EXPECT_FALSE(keys.typed(press(Qt::Key_R, Qt::ControlModifier))) << "nothing is recorded yet";

    keys.setRecording(KeyAction::find);
    EXPECT_TRUE(keys.isListening());
    // Ctrl+R is the standard shortcut of refresh. Taking it for find clears it there, so the combo
    // does not stand for two actions, and both changes are announced by one signal.
    EXPECT_TRUE(keys.typed(press(Qt::Key_R, Qt::ControlModifier)));
    EXPECT_EQ(keys.recording(), std::nullopt);
    EXPECT_FALSE(keys.isListening());
    EXPECT_EQ(keys.map().combo(KeyAction::find), combo(15, cmd));
    EXPECT_EQ(keys.map().combo(KeyAction::refresh), std::nullopt);
    EXPECT_EQ(keys.note(), (KeyNote{QStringLiteral("Ctrl+R was on Refresh every app, which has no shortcut now."), false}));
    EXPECT_EQ(mapChanged.size(), 1);
    // An entry is code, text and modifiers: 15, r, and 1 for command. Refresh is stored as an
    // empty text, meaning no shortcut; a missing entry means the standard one.
    const QHash<QString, QString> stored{{QStringLiteral("find"), QStringLiteral("15:r:1")},
                                         {QStringLiteral("refresh"), QString()}};
    EXPECT_EQ(storedKeys(), stored);
    EXPECT_EQ(Keys(true, *defaults).map(), keys.map()) << "a new holder reads the saved map";

    // Resetting both actions leaves nothing to store: the default goes.
    keys.reset(KeyAction::find);
    EXPECT_EQ(storedKeys(), (QHash<QString, QString>{{QStringLiteral("refresh"), QString()}}));
    keys.reset(KeyAction::refresh);
    EXPECT_FALSE(keys.map().anyChanged());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(Defaults(path).contains(QStringLiteral("keys")));
}

TEST_F(KeysTest, RefusedAndUnreadableKeysKeepRecording)
{
    Keys keys(true, *defaults);
    keys.setRecording(KeyAction::find);
    // Each press is refused with a warning and recording goes on. Alt and Shift are not enough on
    // their own, and Ctrl+Alt+Esc is refused as a combo, unlike plain Escape, which ends
    // recording.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        KeyNote note;
    } cases[] = {
        {Qt::Key_Q, Qt::ControlModifier, {QStringLiteral("Ctrl+Q quits Quillory everywhere on the Mac. Pick other keys."), true}},
        {Qt::Key_Escape, Qt::ControlModifier | Qt::AltModifier,
         {QStringLiteral("Ctrl+Alt+Esc force quits apps everywhere on the Mac. Pick other keys."), true}},
        {Qt::Key_A, Qt::NoModifier, {QStringLiteral("A shortcut needs Ctrl or Meta, so typing never sets it off."), true}},
        {Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier,
         {QStringLiteral("A shortcut needs Ctrl or Meta, so typing never sets it off."), true}},
        {Qt::Key_Insert, Qt::ControlModifier, {QStringLiteral("That key can't be a shortcut."), true}},
    };
    for (const Case &c : cases) {
        // A refused key still counts as taken, so typed returns true and the caller does not pass
        // it on.
        EXPECT_TRUE(keys.typed(press(c.key, c.modifiers)));
        EXPECT_EQ(keys.note(), c.note);
        EXPECT_EQ(keys.recording(), KeyAction::find);
    }
    // Held keys repeat: swallowed, changing nothing.
    EXPECT_TRUE(keys.typed(press(Qt::Key_J, Qt::ControlModifier, true)));
    EXPECT_EQ(keys.recording(), KeyAction::find);
    EXPECT_FALSE(keys.map().anyChanged());
    // Refusals write nothing, so the file has not even been created.
    EXPECT_FALSE(QFile::exists(path));

    // A bare function key is accepted; the earlier note stays, as nothing was displaced.
    EXPECT_TRUE(keys.typed(press(Qt::Key_F6)));
    EXPECT_EQ(keys.map().combo(KeyAction::find), combo(97, {}));
    EXPECT_EQ(keys.recording(), std::nullopt);
    // The note still shown is that of the Insert key, the last refusal.
    EXPECT_EQ(keys.note(), cases[4].note);
}

TEST_F(KeysTest, EscapeKeepsAndDeleteClears)
{
    Keys keys(true, *defaults);
    keys.setRecording(KeyAction::back);
    // A plain letter is refused and leaves a warning, which Escape must not wipe.
    keys.typed(press(Qt::Key_A));
    const auto warning = keys.note();
    EXPECT_TRUE(keys.typed(press(Qt::Key_Escape)));
    EXPECT_EQ(keys.recording(), std::nullopt);
    EXPECT_EQ(keys.note(), warning);
    EXPECT_FALSE(keys.map().anyChanged());

    // Another action starts with a clean note.
    keys.setRecording(KeyAction::back);
    EXPECT_EQ(keys.note(), std::nullopt);
    // Without modifiers, Delete and Backspace take the shortcut away instead of being recorded.
    EXPECT_TRUE(keys.typed(press(Qt::Key_Delete)));
    EXPECT_EQ(keys.map().combo(KeyAction::back), std::nullopt);
    EXPECT_EQ(keys.note(), (KeyNote{QStringLiteral("Back has no shortcut now."), false}));
    EXPECT_EQ(keys.recording(), std::nullopt);
    EXPECT_EQ(storedKeys(), (QHash<QString, QString>{{QStringLiteral("back"), QString()}}));

    keys.setRecording(KeyAction::forward);
    EXPECT_TRUE(keys.typed(press(Qt::Key_Backspace)));
    EXPECT_EQ(keys.map().combo(KeyAction::forward), std::nullopt);

    keys.setRecording(KeyAction::home);
    // resetAll also ends a recording in progress and drops the note.
    keys.resetAll();
    EXPECT_EQ(keys.recording(), std::nullopt);
    EXPECT_EQ(keys.note(), std::nullopt);
    EXPECT_EQ(keys.map(), KeyMap());
    EXPECT_FALSE(Defaults(path).contains(QStringLiteral("keys")));
}

TEST_F(KeysTest, ADemoRunNeitherReadsNorWrites)
{
    // Saved keys that a demo must neither show nor overwrite, even when it changes and resets its
    // own map.
    defaults->set(QStringLiteral("keys"), QVariantMap{{QStringLiteral("find"), QStringLiteral("15:r:1")}});
    Keys demo(false, *defaults);
    EXPECT_FALSE(demo.map().anyChanged());
    demo.set(KeyAction::add, combo(38, cmd));
    demo.resetAll();
    EXPECT_EQ(storedKeys(), (QHash<QString, QString>{{QStringLiteral("find"), QStringLiteral("15:r:1")}}));

    // A stored value that is not a dictionary of texts reads as no changes.
    defaults->set(QStringLiteral("keys"), QVariantMap{{QStringLiteral("find"), 15}});
    EXPECT_FALSE(Keys(true, *defaults).map().anyChanged());
    defaults->set(QStringLiteral("keys"), QStringLiteral("15:r:1"));
    EXPECT_FALSE(Keys(true, *defaults).map().anyChanged());
}

TEST_F(KeysTest, TheMonitorCatchesKeysBeforeMenuShortcuts)
{
    Keys keys(true, *defaults);
    QWidget window;
    auto *refresh = new QAction(&window);
    auto *find = new QAction(&window);
    window.addAction(refresh);
    window.addAction(find);
    // bind keeps an action's shortcut in step with the map: after the recording below, refresh
    // loses its keys and find gets them.
    MenuKeys::bind(refresh, KeyAction::refresh, keys);
    MenuKeys::bind(find, KeyAction::find, keys);
    EXPECT_EQ(refresh->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    window.show();
    window.activateWindow();
    // Window shortcuts need an active window, so without this wait a count of zero triggers would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy refreshed(refresh, &QAction::triggered);
    QSignalSpy found(find, &QAction::triggered);

    keys.setRecording(KeyAction::find);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(refreshed.size(), 0) << "the shortcut must not fire while recording";
    EXPECT_EQ(keys.map().combo(KeyAction::find), combo(15, cmd));
    EXPECT_EQ(refresh->shortcut(), QKeySequence());
    EXPECT_EQ(find->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));

    // Once recording stops, keys reach the menus again.
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    // The same keys now set off find, which took them over, and no longer refresh.
    EXPECT_EQ(found.size(), 1);
    EXPECT_EQ(refreshed.size(), 0);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
