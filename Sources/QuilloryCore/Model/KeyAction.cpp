/*
 * Answers questions about a command from one constant table: raw name, title, group and standard
 * shortcut. Lookups by action use the enum value as the row index, while lookups by raw name and
 * the list of cases walk the table, so row order matters to both. KeyMap builds on this: it saves
 * changes under the raw names and falls back to `standard` for actions without a change.
 */
#include "KeyAction.h"

#include <array>

namespace {

struct ActionInfo {
    KeyAction action;
    const char16_t *raw;
    const char16_t *title;
    KeyActionGroup group;
    // `code` is the key position that KeyMap compares; `key` is its text and should match
    // KeyCombo::ansi() for the same code, as 45 and "n" do.
    quint16 code;
    const char16_t *key;
    KeyMods mods;
};

constexpr KeyMods cmd = KeyMods::command;

// Rows must follow the order of the enum. A missing row would leave a zeroed one with null texts
// at the end, and a new case needs the array size raised as well.
constexpr std::array<ActionInfo, 20> actions{{
    {KeyAction::add, u"add", u"Add or ask", KeyActionGroup::general, 45, u"n", cmd},
    {KeyAction::newProject, u"newProject", u"New project", KeyActionGroup::general, 45, u"n", cmd | KeyMods::shift},
    {KeyAction::refresh, u"refresh", u"Refresh every app", KeyActionGroup::general, 15, u"r", cmd},
    {KeyAction::find, u"find", u"Search everything", KeyActionGroup::general, 3, u"f", cmd},
    {KeyAction::editHome, u"editHome", u"Arrange Home", KeyActionGroup::general, 14, u"e", cmd | KeyMods::option},
    {KeyAction::quickHide, u"quickHide", u"Quick hide", KeyActionGroup::general, 40, u"k", cmd},
    {KeyAction::settings, u"settings", u"Settings", KeyActionGroup::general, 43, u",", cmd},
    {KeyAction::back, u"back", u"Back", KeyActionGroup::general, 33, u"[", cmd},
    {KeyAction::forward, u"forward", u"Forward", KeyActionGroup::general, 30, u"]", cmd},
    {KeyAction::sidebar, u"sidebar", u"Show or hide the sidebar", KeyActionGroup::general, 1, u"s", cmd | KeyMods::control},
    {KeyAction::home, u"home", u"Home", KeyActionGroup::go, 18, u"1", cmd},
    {KeyAction::today, u"today", u"Today", KeyActionGroup::go, 19, u"2", cmd},
    {KeyAction::tomorrow, u"tomorrow", u"Tomorrow", KeyActionGroup::go, 20, u"3", cmd},
    {KeyAction::comingUp, u"comingUp", u"Coming up", KeyActionGroup::go, 21, u"4", cmd},
    {KeyAction::stream, u"stream", u"Stream", KeyActionGroup::go, 23, u"5", cmd},
    {KeyAction::people, u"people", u"People", KeyActionGroup::go, 22, u"6", cmd},
    {KeyAction::saves, u"saves", u"Saves", KeyActionGroup::go, 26, u"7", cmd},
    {KeyAction::inbox, u"inbox", u"Inbox", KeyActionGroup::go, 28, u"8", cmd},
    {KeyAction::plans, u"plans", u"Plans", KeyActionGroup::go, 25, u"9", cmd},
    {KeyAction::connections, u"connections", u"Connections", KeyActionGroup::go, 29, u"0", cmd},
}};

const ActionInfo &info(KeyAction action)
{
    // `find` has the value 3 and so reads the fourth row; the index is not checked against the
    // table.
    return actions[size_t(action)];
}

} // namespace

QString rawValue(KeyAction action)
{
    return QString::fromUtf16(info(action).raw);
}

std::optional<KeyAction> KeyActionInfo::fromRaw(const QString &raw)
{
    // The match is case-sensitive: "newProject" is found, "newproject" gives none.
    for (const ActionInfo &entry : actions) {
        if (raw == QStringView(entry.raw))
            return entry.action;
    }
    return std::nullopt;
}

const QList<KeyAction> &KeyActionInfo::allCases()
{
    static const QList<KeyAction> cases = [] {
        QList<KeyAction> list;
        for (const ActionInfo &entry : actions)
            list.append(entry.action);
        return list;
    }();
    return cases;
}

QString rawValue(KeyActionGroup group)
{
    // Anything but `general` comes out as "go", so a third group would need its own branch here,
    // in `fromRaw` and in `allCases`.
    return group == KeyActionGroup::general ? QStringLiteral("general") : QStringLiteral("go");
}

std::optional<KeyActionGroup> KeyActionGroupInfo::fromRaw(const QString &raw)
{
    if (raw == u"general")
        return KeyActionGroup::general;
    if (raw == u"go")
        return KeyActionGroup::go;
    return std::nullopt;
}

const QList<KeyActionGroup> &KeyActionGroupInfo::allCases()
{
    static const QList<KeyActionGroup> cases{KeyActionGroup::general, KeyActionGroup::go};
    return cases;
}

QString title(KeyAction action)
{
    return QString::fromUtf16(info(action).title);
}

KeyActionGroup group(KeyAction action)
{
    return info(action).group;
}

KeyCombo standard(KeyAction action)
{
    const ActionInfo &entry = info(action);
    return KeyCombo{entry.code, QString::fromUtf16(entry.key), entry.mods};
}
