/*
 * Checks the shortcut tables and the KeyMap that lays changes over them. Each action has a
 * standard shortcut; the map records only what differs, and an entry holding nothing means the
 * action has no shortcut. set takes a shortcut away from another owner, reset brings back the
 * standard one, and saved and fromSaved turn the changes into strings of the form code:key:mods
 * and back. refusal is a check of its own, which fromSaved does not consult.
 */
#include "Model/KeyMap.h"

#include <QSet>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr KeyMods cmd = KeyMods::command;
constexpr KeyMods shift = KeyMods::shift;
constexpr KeyMods option = KeyMods::option;
constexpr KeyMods control = KeyMods::control;

// Takes the key text from the table, so a sample agrees with it unless it spells out a KeyCombo
// itself. A code without text gets "?" instead of failing.
KeyCombo combo(quint16 code, KeyMods mods)
{
    return KeyCombo{code, KeyCombo::keyText(code).value_or(QStringLiteral("?")), mods};
}

// The standard shortcut of refresh, so giving it to another action displaces refresh. It is built
// before the tests run, which means keyText must already work during static initialisation.
const KeyCombo commandR = combo(15, cmd);

TEST(KeyActionTest, TablesHoldTwentyActionsWithUsableDistinctStandards)
{
    const QList<KeyAction> &actions = KeyActionInfo::allCases();
    ASSERT_EQ(actions.size(), 20);
    EXPECT_EQ(actions.first(), KeyAction::add);
    EXPECT_EQ(actions.last(), KeyAction::connections);
    KeyMap all;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const KeyAction action = actions[i];
        EXPECT_EQ(KeyActionInfo::fromRaw(rawValue(action)), action);
        // The order of the table carries meaning: the first ten actions are in the general group
        // and the other ten in go.
        EXPECT_EQ(group(action), i < 10 ? KeyActionGroup::general : KeyActionGroup::go) << i;
        const KeyCombo shortcut = standard(action);
        EXPECT_EQ(KeyCombo::keyText(shortcut.code), shortcut.key) << i;
        EXPECT_FALSE(KeyMap::refusal(shortcut)) << i;
        // owner names a single action, so if two standard shortcuts were the same, this would fail
        // for one of them.
        EXPECT_EQ(all.owner(shortcut), action) << i;
    }
    EXPECT_EQ(title(KeyAction::sidebar), QStringLiteral("Show or hide the sidebar"));
    EXPECT_EQ(rawValue(KeyAction::comingUp), QStringLiteral("comingUp"));
    // Raw names are case-sensitive: "find" is an action, "Find" is not.
    EXPECT_EQ(KeyActionInfo::fromRaw(QStringLiteral("Find")), std::nullopt);
    EXPECT_EQ(KeyActionGroupInfo::fromRaw(QStringLiteral("go")), KeyActionGroup::go);
    EXPECT_EQ(KeyActionGroupInfo::fromRaw(QStringLiteral("other")), std::nullopt);

    // keyText has one text for a code, so no code may stand in both tables. Code 10 has no text at
    // all.
    EXPECT_EQ(KeyCombo::named().size(), 26);
    EXPECT_EQ(KeyCombo::ansi().size(), 47);
    for (auto it = KeyCombo::named().begin(); it != KeyCombo::named().end(); ++it)
        EXPECT_FALSE(KeyCombo::ansi().contains(it.key())) << it.key();
    EXPECT_EQ(KeyCombo::keyText(10), std::nullopt);
    EXPECT_EQ(KeyCombo::keyText(36), QStringLiteral("return"));
    EXPECT_EQ(KeyCombo::keyText(50), QStringLiteral("`"));
    EXPECT_EQ(KeyCombo::keyText(42), QStringLiteral("\\"));
}

TEST(KeyComboTest, LabelsAndFunctionKeys)
{
    // A label lists the modifiers as control, option, shift, command, however they were combined,
    // and then the key, with letters in upper case. The last two rows show that a text beginning
    // with f does not make a function key.
    struct Case {
        KeyCombo combo;
        const char *label;
        bool function;
    } cases[] = {
        {standard(KeyAction::newProject), "⇧⌘N", false},
        {standard(KeyAction::settings), "⌘,", false},
        {standard(KeyAction::sidebar), "⌃⌘S", false},
        {standard(KeyAction::editHome), "⌥⌘E", false},
        {standard(KeyAction::back), "⌘[", false},
        {combo(125, cmd | shift | option | control), "⌃⌥⇧⌘↓", false},
        {combo(96, {}), "F5", true},
        {combo(111, shift), "⇧F12", true},
        {combo(117, cmd), "⌘⌦", false},
        {combo(49, control), "⌃Space", false},
        {combo(50, cmd), "⌘`", false},
        {combo(42, cmd), "⌘\\", false},
        {KeyCombo{3, QStringLiteral("f"), cmd}, "⌘F", false},
        {KeyCombo{0, QStringLiteral("f2x"), {}}, "F2X", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.combo.label(), QString::fromUtf8(c.label));
        EXPECT_EQ(c.combo.isFunctionKey(), c.function) << c.label;
    }
}

TEST(KeyComboTest, JsonNeedsAllThreeFields)
{
    const KeyCombo shortcut = standard(KeyAction::newProject);
    EXPECT_EQ(KeyCombo::fromJson(shortcut.toJson()), shortcut);
    // Command is 1 and shift is 2, which makes 3.
    EXPECT_EQ(shortcut.toJson().value(QStringLiteral("mods")).toInt(), 3);
    QJsonObject missing = shortcut.toJson();
    missing.remove(QStringLiteral("key"));
    EXPECT_EQ(KeyCombo::fromJson(missing), std::nullopt);
    QJsonObject wrong = shortcut.toJson();
    // A code has 16 bits, so at most 65535. 70000 must be turned down, not wrapped round to 4464.
    wrong.insert(QStringLiteral("code"), 70000);
    EXPECT_EQ(KeyCombo::fromJson(wrong), std::nullopt);
}

TEST(KeyMapTest, AllStandardMap)
{
    const KeyMap map;
    for (KeyAction action : KeyActionInfo::allCases()) {
        EXPECT_EQ(map.combo(action), standard(action));
        EXPECT_FALSE(map.isChanged(action));
    }
    EXPECT_FALSE(map.anyChanged());
    // Only differences are saved, so an untouched map gives an empty table, and an empty table
    // reads back as an untouched map.
    EXPECT_TRUE(map.saved().isEmpty());
    EXPECT_EQ(KeyMap::fromSaved({}), map);
}

TEST(KeyMapTest, TakingAnotherActionsShortcutAndResettingIt)
{
    KeyMap map;
    // set returns the action that lost the shortcut. Refresh had ⌘R, so it is left with none, and
    // both actions now count as changed.
    EXPECT_EQ(map.set(KeyAction::find, commandR), KeyAction::refresh);
    EXPECT_EQ(map.combo(KeyAction::find), commandR);
    EXPECT_EQ(map.combo(KeyAction::refresh), std::nullopt);
    EXPECT_TRUE(map.isChanged(KeyAction::find));
    EXPECT_TRUE(map.isChanged(KeyAction::refresh));
    // "15:r:1" holds the code, the key text and the modifiers. An empty string means the action
    // has no shortcut, whereas an action missing from the table has its standard one.
    const QHash<QString, QString> stored{{QStringLiteral("find"), QStringLiteral("15:r:1")},
                                         {QStringLiteral("refresh"), QString()}};
    EXPECT_EQ(map.saved(), stored);
    EXPECT_EQ(KeyMap::fromSaved(stored), map);

    // Reset takes ⌘R back from "find", which is left with nothing rather than ⌘F.
    map.reset(KeyAction::refresh);
    EXPECT_EQ(map.combo(KeyAction::refresh), commandR);
    EXPECT_FALSE(map.isChanged(KeyAction::refresh));
    EXPECT_EQ(map.combo(KeyAction::find), std::nullopt);
    // Refresh has its standard shortcut again and so no entry; the emptied find still needs one.
    EXPECT_EQ(map.saved(), (QHash<QString, QString>{{QStringLiteral("find"), QString()}}));

    map.resetAll();
    EXPECT_EQ(map, KeyMap());
}

TEST(KeyMapTest, OwnStandardUnchangesAndNoneIsAnExplicitEntry)
{
    KeyMap map;
    // The text ñ differs from the standard one, but code 45 with command is what add has already.
    // Code and modifiers decide the match, so no change is recorded.
    EXPECT_EQ(map.set(KeyAction::add, KeyCombo{45, QStringLiteral("ñ"), cmd}), std::nullopt);
    EXPECT_FALSE(map.isChanged(KeyAction::add));

    EXPECT_EQ(map.set(KeyAction::back, std::nullopt), std::nullopt);
    EXPECT_EQ(map.combo(KeyAction::back), std::nullopt);
    EXPECT_TRUE(map.isChanged(KeyAction::back));
    // The default "absent" tells an entry with an empty string from a missing entry; without it,
    // value would return an empty string for both.
    EXPECT_EQ(map.saved().value(QStringLiteral("back"), QStringLiteral("absent")), QString());
    // An action without a shortcut owns nothing and is never displaced.
    EXPECT_EQ(map.owner(standard(KeyAction::back)), std::nullopt);
    EXPECT_EQ(map.set(KeyAction::forward, standard(KeyAction::back)), std::nullopt);
}

TEST(KeyMapTest, OnlyTheFirstSharerIsDisplaced)
{
    // Two actions sharing ⌘J is possible only through the stored form.
    const QHash<QString, QString> stored{{QStringLiteral("refresh"), QStringLiteral("38:j:1")},
                                         {QStringLiteral("home"), QStringLiteral("38:j:1")}};
    KeyMap map = KeyMap::fromSaved(stored);
    // Refresh loses the shortcut and is the one reported, while home keeps it and now shares it
    // with add.
    EXPECT_EQ(map.set(KeyAction::add, combo(38, cmd)), KeyAction::refresh);
    EXPECT_EQ(map.combo(KeyAction::refresh), std::nullopt);
    EXPECT_EQ(map.combo(KeyAction::home), combo(38, cmd));

    KeyMap shared = KeyMap::fromSaved({{QStringLiteral("find"), QStringLiteral("15:r:1")},
                                       {QStringLiteral("home"), QStringLiteral("15:r:1")}});
    // Moving refresh to code 38 first gives reset something to undo. Taking ⌘R back then empties
    // find alone, so home and refresh both end up with it.
    shared.set(KeyAction::refresh, combo(38, cmd));
    shared.reset(KeyAction::refresh);
    EXPECT_EQ(shared.combo(KeyAction::find), std::nullopt);
    EXPECT_EQ(shared.combo(KeyAction::home), commandR);
    EXPECT_EQ(shared.combo(KeyAction::refresh), commandR);
}

TEST(KeyMapTest, Refusals)
{
    // Reserved shortcuts are recognised by code and modifiers: code 12 with command is refused
    // even with the text "a", but is free once shift is added. Other keys need command or control,
    // as shift or option alone is not enough. Function keys such as 96 may stand without
    // modifiers.
    struct Case {
        KeyCombo combo;
        std::optional<KeyRefusal> refusal;
    } cases[] = {
        {combo(12, cmd), KeyRefusal::taken(QStringLiteral("quits Quillory"))},
        {combo(53, cmd | option), KeyRefusal::taken(QStringLiteral("force quits apps"))},
        {combo(6, cmd | shift), KeyRefusal::taken(QStringLiteral("redoes"))},
        {KeyCombo{12, QStringLiteral("a"), cmd}, KeyRefusal::taken(QStringLiteral("quits Quillory"))},
        {combo(0, shift), KeyRefusal::needsCommand()},
        {combo(0, option), KeyRefusal::needsCommand()},
        {combo(49, {}), KeyRefusal::needsCommand()},
        {combo(96, {}), std::nullopt},
        {combo(97, shift | option), std::nullopt},
        {combo(0, control), std::nullopt},
        {combo(38, cmd), std::nullopt},
        {combo(12, cmd | shift), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyMap::refusal(c.combo), c.refusal) << c.combo.label().toStdString();
}

TEST(KeyMapTest, ReadingTheStoredFormSkipsWhatItCannotRead)
{
    // Each bad entry is skipped by itself and the rest are still read. Bad here means an unknown
    // action, too few parts, an empty key text, a code that is no number or exceeds 65535, or
    // modifiers that are empty or 256. The empty string for back is valid and means no shortcut.
    const QHash<QString, QString> stored{
        {QStringLiteral("back"), QString()},
        {QStringLiteral("nothing"), QStringLiteral("15:r:1")},
        {QStringLiteral("add"), QStringLiteral("15:r")},
        {QStringLiteral("refresh"), QStringLiteral("15::1")},
        {QStringLiteral("find"), QStringLiteral("70000:r:1")},
        {QStringLiteral("settings"), QStringLiteral("x:r:1")},
        {QStringLiteral("editHome"), QStringLiteral("14:e:256")},
        {QStringLiteral("quickHide"), QStringLiteral("14:e:")},
        {QStringLiteral("forward"), QStringLiteral("41:a:b:9")},
        // Read as it stands: neither the standard, the reserved list nor others are consulted.
        {QStringLiteral("home"), QStringLiteral("12:q:1")},
        {QStringLiteral("today"), QStringLiteral("19:2:1")},
    };
    const KeyMap map = KeyMap::fromSaved(stored);
    // In "41:a:b:9" the first part is the code and the last the modifiers; what lies between,
    // colon included, is the key text "a:b".
    const QHash<KeyAction, std::optional<KeyCombo>> expected{
        {KeyAction::back, std::nullopt},
        {KeyAction::forward, KeyCombo{41, QStringLiteral("a:b"), KeyMods{9}}},
        {KeyAction::home, combo(12, cmd)},
        {KeyAction::today, combo(19, cmd)},
    };
    // The changes are compared directly, because through combo a skipped entry would show the
    // standard shortcut and could pass for one that was read.
    EXPECT_EQ(map.changes, expected);
    EXPECT_EQ(map.saved().value(QStringLiteral("forward")), QStringLiteral("41:a:b:9"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
