/*
 * Layers the user's shortcut changes over the standard ones and converts them to and from saved
 * text. `combo` resolves one action, `owner` searches the actions through `combo`, and `set` and
 * `reset` use `owner` to take a shortcut from its holder before giving it out. An entry holding no
 * combo differs from a missing entry: the first means removed, the second means standard.
 * `refusal` judges a combo alone, without looking at the map.
 */
#include "KeyMap.h"

#include <charconv>

namespace {

// All of the text as an unsigned decimal number of the given width.
template <typename Number>
std::optional<Number> readNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QByteArray digits = text.toUtf8();
    Number value{};
    const char *end = digits.constData() + digits.size();
    // For unsigned types from_chars takes no sign or leading space, and it reports overflow: "256"
    // as quint8 fails. The pointer test refuses trailing text, as in "12x".
    const auto result = std::from_chars(digits.constData(), end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

KeyMap KeyMap::fromSaved(const QHash<QString, QString> &saved)
{
    KeyMap map;
    for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
        const auto action = KeyActionInfo::fromRaw(it.key());
        if (!action)
            continue;
        const QString &value = it.value();
        if (value.isEmpty()) {
            map.changes.insert(*action, std::nullopt);
            continue;
        }
        const qsizetype first = value.indexOf(QLatin1Char(':'));
        const qsizetype last = value.lastIndexOf(QLatin1Char(':'));
        // Fewer than two colons leave no room for a key. "45:n:1" has them at 2 and 4 and splits
        // into code 45, key "n" and mods 1.
        if (first < 0 || first >= last)
            continue;
        // The key sits between the first and the last colon and may hold colons itself.
        const auto code = readNumber<quint16>(QStringView(value).left(first));
        const auto mods = readNumber<quint8>(QStringView(value).mid(last + 1));
        const QString key = value.mid(first + 1, last - first - 1);
        if (!code || !mods || key.isEmpty())
            continue;
        map.changes.insert(*action, KeyCombo{*code, key, KeyMods{*mods}});
    }
    return map;
}

QHash<QString, QString> KeyMap::saved() const
{
    QHash<QString, QString> stored;
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        const std::optional<KeyCombo> &combo = it.value();
        // The three-argument `arg` fills all places in one pass, so a key text containing "%3" is
        // not itself replaced.
        stored.insert(rawValue(it.key()),
                      combo ? QStringLiteral("%1:%2:%3").arg(QString::number(combo->code), combo->key,
                                                              QString::number(combo->mods.raw))
                            : QString());
    }
    return stored;
}

std::optional<KeyCombo> KeyMap::combo(KeyAction action) const
{
    // A found entry is returned even when it is empty; falling through would bring a removed
    // shortcut back.
    if (const auto found = changes.constFind(action); found != changes.constEnd())
        return *found;
    return standard(action);
}

std::optional<KeyAction> KeyMap::owner(const KeyCombo &wanted, std::optional<KeyAction> except) const
{
    for (KeyAction action : KeyActionInfo::allCases()) {
        // An empty `except` equals no action, so then none is skipped.
        if (action == except)
            continue;
        const auto current = combo(action);
        if (current && same(*current, wanted))
            return action;
    }
    return std::nullopt;
}

std::optional<KeyAction> KeyMap::set(KeyAction action, std::optional<KeyCombo> wanted)
{
    std::optional<KeyAction> displaced;
    if (wanted) {
        // Giving code 45 with command to `find` on an unchanged map finds `add` here. `add` then
        // gets an empty entry, because merely having no entry would mean that same standard
        // shortcut.
        displaced = owner(*wanted, action);
        if (displaced)
            changes.insert(*displaced, std::nullopt);
    }
    write(action, wanted);
    return displaced;
}

void KeyMap::reset(KeyAction action)
{
    // If `find` now holds the standard shortcut of `add`, resetting `add` first leaves `find`
    // without one, so the two do not share it.
    if (const auto holder = owner(standard(action), action))
        changes.insert(*holder, std::nullopt);
    changes.remove(action);
}

void KeyMap::write(KeyAction action, const std::optional<KeyCombo> &wanted)
{
    // Back at its standard shortcut, the action counts as unchanged again.
    if (wanted && same(*wanted, standard(action)))
        changes.remove(action);
    else
        changes.insert(action, wanted);
}

const QList<ReservedKey> &KeyMap::reserved()
{
    constexpr KeyMods cmd = KeyMods::command;
    // Entries match by code and exact modifiers: command with Q is listed, command and shift with
    // Q is not.
    static const QList<ReservedKey> list{
        {{12, QStringLiteral("q"), cmd}, QStringLiteral("quits Quillory")},
        {{13, QStringLiteral("w"), cmd}, QStringLiteral("closes the window")},
        {{4, QStringLiteral("h"), cmd}, QStringLiteral("hides Quillory")},
        {{4, QStringLiteral("h"), cmd | KeyMods::option}, QStringLiteral("hides the other apps")},
        {{46, QStringLiteral("m"), cmd}, QStringLiteral("minimises the window")},
        {{8, QStringLiteral("c"), cmd}, QStringLiteral("copies")},
        {{9, QStringLiteral("v"), cmd}, QStringLiteral("pastes")},
        {{7, QStringLiteral("x"), cmd}, QStringLiteral("cuts")},
        {{0, QStringLiteral("a"), cmd}, QStringLiteral("selects all")},
        {{6, QStringLiteral("z"), cmd}, QStringLiteral("undoes")},
        {{6, QStringLiteral("z"), cmd | KeyMods::shift}, QStringLiteral("redoes")},
        {{48, QStringLiteral("tab"), cmd}, QStringLiteral("switches apps")},
        {{49, QStringLiteral("space"), cmd}, QStringLiteral("opens Spotlight")},
        {{50, QStringLiteral("`"), cmd}, QStringLiteral("switches windows")},
        {{3, QStringLiteral("f"), cmd | KeyMods::control}, QStringLiteral("makes the window full screen")},
        {{12, QStringLiteral("q"), cmd | KeyMods::control}, QStringLiteral("locks the Mac")},
        {{53, QStringLiteral("escape"), cmd | KeyMods::option}, QStringLiteral("force quits apps")},
    };
    return list;
}

std::optional<KeyRefusal> KeyMap::refusal(const KeyCombo &combo)
{
    for (const ReservedKey &entry : reserved()) {
        if (same(entry.combo, combo))
            return KeyRefusal::taken(entry.name);
    }
    // Shift or option alone is not enough, but a function key passes bare: F5 is accepted, shift
    // with N is not.
    if (!combo.mods.contains(KeyMods::command) && !combo.mods.contains(KeyMods::control) && !combo.isFunctionKey())
        return KeyRefusal::needsCommand();
    return std::nullopt;
}
