#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

// The modifier keys held with a shortcut, as bits over one byte. Any byte is accepted as it
// stands, bits that name no modifier included.
struct KeyMods {
    quint8 raw = 0;

    static const KeyMods command;
    static const KeyMods shift;
    static const KeyMods option;
    static const KeyMods control;

    constexpr bool contains(KeyMods other) const { return (raw & other.raw) == other.raw; }
    // For the eye, in the order ⌃⌥⇧⌘.
    QString symbols() const;
    constexpr KeyMods operator|(KeyMods other) const { return KeyMods{quint8(raw | other.raw)}; }
    constexpr bool operator==(const KeyMods &) const = default;
};

inline constexpr KeyMods KeyMods::command{1};
inline constexpr KeyMods KeyMods::shift{2};
inline constexpr KeyMods KeyMods::option{4};
inline constexpr KeyMods KeyMods::control{8};

inline size_t qHash(KeyMods mods, size_t seed = 0) noexcept
{
    return qHash(mods.raw, seed);
}

// One keyboard shortcut. The code is a key position on the US ANSI keyboard, whatever layout
// the user types on; the key text always comes from the two tables below by that code, so a
// shortcut is stored and shown by position.
struct KeyCombo {
    quint16 code = 0;
    QString key;
    KeyMods mods;

    // Keys with a name rather than a character, by key code.
    static const QHash<quint16, QString> &named();
    // The character of every other usable key on the US ANSI layout, by key code.
    static const QHash<quint16, QString> &ansi();
    // The key text of a code from the two tables; none for a code in neither.
    static std::optional<QString> keyText(quint16 code);

    // In the symbols of the keyboard the shortcuts were designed on, e.g. ⇧⌘N: what the
    // scenario checks print. Users read KeyInput::name, the keys they press here.
    QString label() const;
    bool isFunctionKey() const;

    // {"code": number, "key": text, "mods": number}, all three required.
    QJsonObject toJson() const;
    static std::optional<KeyCombo> fromJson(const QJsonObject &object);

    bool operator==(const KeyCombo &) const = default;
};

inline size_t qHash(const KeyCombo &combo, size_t seed = 0) noexcept
{
    return qHashMulti(seed, combo.code, combo.key, combo.mods);
}
