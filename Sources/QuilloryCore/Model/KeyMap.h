#pragma once

#include "KeyAction.h"
#include "KeyCombo.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Why a shortcut cannot be used: it belongs to the system (named by what it does there), or
// it lacks Command and Control, so plain typing would set it off.
struct KeyRefusal {
    enum class Kind : quint8 { taken, needsCommand };

    Kind kind = Kind::needsCommand;
    QString name;

    static KeyRefusal taken(QString name) { return KeyRefusal{Kind::taken, std::move(name)}; }
    static KeyRefusal needsCommand() { return KeyRefusal{Kind::needsCommand, {}}; }

    bool operator==(const KeyRefusal &) const = default;
};

// A system shortcut no action may take.
struct ReservedKey {
    KeyCombo combo;
    QString name;

    bool operator==(const ReservedKey &) const = default;
};

// The user's changes over the standard shortcuts. An action absent from `changes` has its
// standard shortcut; present with a combo, that combo; present without one, no shortcut.
struct KeyMap {
    QHash<KeyAction, std::optional<KeyCombo>> changes;

    // The stored form: action raw value to "code:key:mods", or the empty text for an action
    // left without a shortcut. Entries that cannot be read are skipped; never fails.
    static KeyMap fromSaved(const QHash<QString, QString> &saved);
    QHash<QString, QString> saved() const;

    // The action's current shortcut; none when the user removed it.
    std::optional<KeyCombo> combo(KeyAction action) const;
    bool isChanged(KeyAction action) const { return changes.contains(action); }
    bool anyChanged() const { return !changes.isEmpty(); }

    // The first action, in case order, whose current shortcut is the same as the combo.
    std::optional<KeyAction> owner(const KeyCombo &combo, std::optional<KeyAction> except = std::nullopt) const;
    // The same shortcut: equal code and modifiers; the key text does not count.
    static bool same(const KeyCombo &a, const KeyCombo &b) { return a.code == b.code && a.mods == b.mods; }

    // Gives the action the combo, or no shortcut; the first other action that had the same
    // shortcut is left without one and returned.
    std::optional<KeyAction> set(KeyAction action, std::optional<KeyCombo> combo);
    // Gives the action its standard shortcut back, taking it from the first other action
    // that has it now.
    void reset(KeyAction action);
    void resetAll() { changes.clear(); }

    static const QList<ReservedKey> &reserved();
    // Why the combo cannot be used; none when it can. set() does not ask: the recorder does.
    static std::optional<KeyRefusal> refusal(const KeyCombo &combo);

    bool operator==(const KeyMap &) const = default;

private:
    void write(KeyAction action, const std::optional<KeyCombo> &combo);
};
