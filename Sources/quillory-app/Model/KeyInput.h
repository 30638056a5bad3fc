#pragma once

#include "Model/KeyCombo.h"

#include <QKeySequence>

#include <optional>

class QKeyEvent;

// The bridge between Qt's keyboard and the shortcut model. Shortcuts are kept as US ANSI key
// positions with Command, Shift, Option and Control; here Command is Qt's Ctrl, Option is
// Alt and Control is Meta.
namespace KeyInput {

KeyMods mods(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiers(KeyMods mods);

// The key's position code: from the hardware scan code where the window system gives one we
// know (X11 and Wayland), else from Qt's key as it lies on a US keyboard. None for a key with
// no such position.
std::optional<quint16> code(const QKeyEvent &event);

// The position code of a Linux keyboard scan code (the X11 or Wayland key code).
std::optional<quint16> codeOfScanCode(quint32 scanCode);
// The other way: the scan code of a key position; none for a position no key table holds.
std::optional<quint32> scanCodeOf(quint16 code);
// The position of a Qt key as a US keyboard makes it, shifted or not; none for a key with no
// such position.
std::optional<quint16> codeOfKey(int key);

// A press of Shift, Ctrl, Alt, Meta, Caps Lock and the like on its own: not a key of a shortcut.
bool isModifierKey(const QKeyEvent &event);

// The shortcut a key press makes; none when its key is in neither key table.
std::optional<KeyCombo> combo(const QKeyEvent &event);

// The combo as a menu shortcut; empty for a key text that names no key.
QKeySequence equivalent(const KeyCombo &combo);

// Every key named to the user is named here, as the desktop writes it (Qt's native text), so
// that a text names the keys that work on this keyboard: "Ctrl+K", "Meta+Ctrl+S".
QString name(const KeyCombo &combo);
// The modifier keys alone, in the desktop's order: "Alt" for option, "Ctrl+Shift" for command
// with shift.
QString name(KeyMods mods);

} // namespace KeyInput
