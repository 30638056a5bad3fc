#pragma once

#include "Defaults.h"
#include "Model/KeyMap.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <optional>

class KeyMonitor;
class QKeyEvent;

// The message under the shortcut list; `warn` marks a refusal.
struct KeyNote {
    QString text;
    bool warn = false;

    bool operator==(const KeyNote &) const = default;
};

// The one live holder of the user's shortcuts: the current map, the recording of a new
// shortcut from the keyboard with its refusal rules and notes, and the map kept in the user
// default "keys". In a demo run (`saves` false) the map is neither read nor written.
// Main thread only.
class Keys : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView defaultsKey{"keys"};

    explicit Keys(bool saves, Defaults &defaults = Defaults::standard(), QObject *parent = nullptr);
    ~Keys() override;

    const KeyMap &map() const { return keyMap; }
    // Assigning an equal map notifies no one. Nothing is saved: the edits below save.
    void setMap(const KeyMap &map);

    std::optional<KeyAction> recording() const { return recorded; }
    // Starts or stops listening to the keyboard; moving to another action clears the note.
    void setRecording(std::optional<KeyAction> action);

    const std::optional<KeyNote> &note() const { return currentNote; }
    bool saves() const { return savesToDefaults; }
    // Whether the key monitor is installed (only while recording).
    bool isListening() const;

    // Gives the action the combo or no shortcut, notes a displaced action, saves.
    void set(KeyAction action, std::optional<KeyCombo> combo);
    // Gives the action its standard shortcut back, clears the note, saves.
    void reset(KeyAction action);
    // Drops every change, stops recording, clears the note, saves.
    void resetAll();

    // The recorder: whether the key press was consumed.
    bool typed(const QKeyEvent &event);

    // The action's current shortcut as a menu shortcut; empty when it has none.
    QKeySequence shortcut(KeyAction action) const;

signals:
    void mapChanged();
    void recordingChanged();
    void noteChanged();

private:
    void setNote(std::optional<KeyNote> note);
    void save();
    void startListening();
    void stopListening();

    Defaults &defaults;
    KeyMap keyMap;
    std::optional<KeyAction> recorded;
    std::optional<KeyNote> currentNote;
    const bool savesToDefaults;
    QPointer<KeyMonitor> monitor;
};
