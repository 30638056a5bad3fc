/*
 * Turns key presses into edits of the shortcut map while one action is being recorded.
 * setRecording puts a KeyMonitor on the application, and its filter hands presses to typed, which
 * cancels, clears, refuses or assigns. Edits change a copy of the map, pass it to setMap, which
 * signals only a real difference, and then call save.
 */
#include "Keys.h"

#include "KeyInput.h"
#include "KeyMonitor.h"
#include "KeyTexts.h"

#include <QKeyEvent>

namespace {

constexpr quint16 escapeCode = 53;
constexpr quint16 deleteCode = 51;
constexpr quint16 forwardDeleteCode = 117;

} // namespace

Keys::Keys(bool saves, Defaults &store, QObject *parent) : QObject(parent), defaults(store), savesToDefaults(saves)
{
    if (saves) {
        // A value that is not a dictionary of texts counts as no changes.
        const auto stored = defaults.textDictionary(QString(defaultsKey));
        keyMap = KeyMap::fromSaved(stored.value_or(QHash<QString, QString>()));
    }
}

Keys::~Keys()
{
    // The monitor is created without a parent, so it is freed here; one already stopped has left
    // this pointer and is deleted by the event loop.
    delete monitor.data();
}

bool Keys::isListening() const
{
    return !monitor.isNull();
}

void Keys::setMap(const KeyMap &map)
{
    if (map == keyMap)
        return;
    keyMap = map;
    emit mapChanged();
}

void Keys::setRecording(std::optional<KeyAction> action)
{
    const bool moved = action != recorded;
    // Stopping passes no action and so keeps the note, which lets a message set by the last key
    // press outlive the recording.
    if (action && moved)
        setNote(std::nullopt);
    recorded = action;
    if (action)
        startListening();
    else
        stopListening();
    if (moved)
        emit recordingChanged();
}

void Keys::setNote(std::optional<KeyNote> note)
{
    if (note == currentNote)
        return;
    currentNote = std::move(note);
    emit noteChanged();
}

void Keys::set(KeyAction action, std::optional<KeyCombo> combo)
{
    KeyMap next = keyMap;
    const auto displaced = next.set(action, combo);
    if (displaced && combo)
        setNote(KeyNote{KeyTexts::displaced(KeyInput::name(*combo), title(*displaced)), false});
    setMap(next);
    save();
}

void Keys::reset(KeyAction action)
{
    KeyMap next = keyMap;
    next.reset(action);
    setNote(std::nullopt);
    setMap(next);
    save();
}

void Keys::resetAll()
{
    setRecording(std::nullopt);
    setNote(std::nullopt);
    setMap(KeyMap());
    save();
}

bool Keys::typed(const QKeyEvent &event)
{
    if (!recorded)
        return false;
    // A held key is swallowed without being judged again.
    if (event.isAutoRepeat())
        return true;
    const KeyAction action = *recorded;
    const KeyMods mods = KeyInput::mods(event.modifiers());
    const auto position = KeyInput::code(event);

    // An empty position equals no code, so a key without one falls through to the combo check.
    // With a modifier held, Escape is judged like other keys.
    if (position == escapeCode && mods == KeyMods{}) {
        setRecording(std::nullopt);
        return true;
    }
    if ((position == deleteCode || position == forwardDeleteCode) && mods == KeyMods{}) {
        // Straight on the map: leaving an action without a shortcut displaces no one.
        KeyMap next = keyMap;
        next.set(action, std::nullopt);
        setMap(next);
        save();
        setNote(KeyNote{KeyTexts::noShortcutNow(title(action)), false});
        setRecording(std::nullopt);
        return true;
    }

    const auto combo = KeyInput::combo(event);
    if (!combo) {
        // A refusal consumes the press but leaves recording on, so the next press is another try.
        setNote(KeyNote{KeyTexts::cannotBeShortcut(), true});
        return true;
    }
    if (const auto refusal = KeyMap::refusal(*combo)) {
        if (refusal->kind == KeyRefusal::Kind::taken)
            setNote(KeyNote{KeyTexts::taken(KeyInput::name(*combo), refusal->name), true});
        else
            setNote(KeyNote{KeyTexts::needsCommand(KeyInput::name(KeyMods::command), KeyInput::name(KeyMods::control)), true});
        return true;
    }
    set(action, *combo);
    setRecording(std::nullopt);
    return true;
}

QKeySequence Keys::shortcut(KeyAction action) const
{
    const auto combo = keyMap.combo(action);
    return combo ? KeyInput::equivalent(*combo) : QKeySequence();
}

void Keys::save()
{
    if (!savesToDefaults)
        return;
    const QHash<QString, QString> stored = keyMap.saved();
    // With nothing to store the entry is removed, and the next start then falls back to an empty
    // hash.
    if (stored.isEmpty()) {
        defaults.remove(QString(defaultsKey));
        return;
    }
    QVariantMap values;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        values.insert(it.key(), it.value());
    defaults.set(QString(defaultsKey), values);
}

void Keys::startListening()
{
    if (!monitor)
        monitor = new KeyMonitor(this);
}

void Keys::stopListening()
{
    if (!monitor)
        return;
    // Recording usually stops from inside the monitor's own filter, so it goes later.
    monitor->stop();
    monitor->deleteLater();
    // Cleared at once rather than when the deletion runs, so isListening turns false now and a new
    // recording gets a fresh monitor.
    monitor = nullptr;
}

#include "moc_Keys.cpp"
