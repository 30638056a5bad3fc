/*
 * Translates between Qt key events, native scan codes and KeyCombo, which names a key by its
 * position on a US ANSI keyboard. On the way in, combo() gets the position from code(), which uses
 * the scan code where its meaning is known and Qt's key otherwise, and then adds the key's text
 * and the modifiers. On the way out, equivalent() turns a combo into a QKeySequence, which name()
 * prints. The lookup tables are built on first use and stay unchanged.
 */
#include "KeyInput.h"

#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>

namespace {

// Linux input event codes (the X11 and Wayland scan code less 8) to US ANSI position codes.
const QHash<quint32, quint16> &scanCodes()
{
    // Each position stands here once, which scanCodeOf() relies on to get a single answer when it
    // searches the table backwards.
    static const QHash<quint32, quint16> table{
        {1, 53},   {2, 18},   {3, 19},   {4, 20},   {5, 21},   {6, 23},   {7, 22},   {8, 26},   {9, 28},
        {10, 25},  {11, 29},  {12, 27},  {13, 24},  {14, 51},  {15, 48},  {16, 12},  {17, 13},  {18, 14},
        {19, 15},  {20, 17},  {21, 16},  {22, 32},  {23, 34},  {24, 31},  {25, 35},  {26, 33},  {27, 30},
        {28, 36},  {30, 0},   {31, 1},   {32, 2},   {33, 3},   {34, 5},   {35, 4},   {36, 38},  {37, 40},
        {38, 37},  {39, 41},  {40, 39},  {41, 50},  {43, 42},  {44, 6},   {45, 7},   {46, 8},   {47, 9},
        {48, 11},  {49, 45},  {50, 46},  {51, 43},  {52, 47},  {53, 44},  {57, 49},  {59, 122}, {60, 120},
        {61, 99},  {62, 118}, {63, 96},  {64, 97},  {65, 98},  {66, 100}, {67, 101}, {68, 109}, {86, 10},
        {87, 103}, {88, 111}, {96, 76},  {102, 115}, {103, 126}, {104, 116}, {105, 123}, {106, 124},
        {107, 119}, {108, 125}, {109, 121}, {111, 117},
    };
    return table;
}

// Qt keys as a US keyboard makes them, shifted or not, to position codes.
const QHash<int, quint16> &qtKeys()
{
    // Several Qt keys may share one position. Qt reports Shift+Tab as Backtab, so both map to 48,
    // and a shifted symbol maps to the key that types it. Every text in the ANSI table must have
    // at least one character, because the first one is taken as the key.
    static const QHash<int, quint16> table = [] {
        QHash<int, quint16> keys{
            {Qt::Key_Escape, 53},      {Qt::Key_Tab, 48},        {Qt::Key_Backtab, 48},   {Qt::Key_Backspace, 51},
            {Qt::Key_Return, 36},      {Qt::Key_Enter, 76},      {Qt::Key_Delete, 117},   {Qt::Key_Space, 49},
            {Qt::Key_Home, 115},       {Qt::Key_End, 119},       {Qt::Key_Left, 123},     {Qt::Key_Up, 126},
            {Qt::Key_Right, 124},      {Qt::Key_Down, 125},      {Qt::Key_PageUp, 116},   {Qt::Key_PageDown, 121},
            {Qt::Key_F1, 122},         {Qt::Key_F2, 120},        {Qt::Key_F3, 99},        {Qt::Key_F4, 118},
            {Qt::Key_F5, 96},          {Qt::Key_F6, 97},         {Qt::Key_F7, 98},        {Qt::Key_F8, 100},
            {Qt::Key_F9, 101},         {Qt::Key_F10, 109},       {Qt::Key_F11, 103},      {Qt::Key_F12, 111},
            {Qt::Key_Exclam, 18},      {Qt::Key_At, 19},         {Qt::Key_NumberSign, 20}, {Qt::Key_Dollar, 21},
            {Qt::Key_Percent, 23},     {Qt::Key_AsciiCircum, 22}, {Qt::Key_Ampersand, 26}, {Qt::Key_Asterisk, 28},
            {Qt::Key_ParenLeft, 25},   {Qt::Key_ParenRight, 29}, {Qt::Key_Underscore, 27}, {Qt::Key_Plus, 24},
            {Qt::Key_BraceLeft, 33},   {Qt::Key_BraceRight, 30}, {Qt::Key_Bar, 42},       {Qt::Key_Colon, 41},
            {Qt::Key_QuoteDbl, 39},    {Qt::Key_AsciiTilde, 50}, {Qt::Key_Less, 43},      {Qt::Key_Greater, 47},
            {Qt::Key_Question, 44},
        };
        // Letters, digits and unshifted punctuation: Qt's key is the upper-case character.
        for (auto it = KeyCombo::ansi().begin(); it != KeyCombo::ansi().end(); ++it)
            keys.insert(it.value().toUpper().at(0).unicode(), it.key());
        return keys;
    }();
    return table;
}

const QHash<QString, Qt::Key> &namedKeys()
{
    // The name "delete" stands for Backspace here, and "forwardDelete" for the Delete key.
    static const QHash<QString, Qt::Key> table{
        {QStringLiteral("return"), Qt::Key_Return},   {QStringLiteral("tab"), Qt::Key_Tab},
        {QStringLiteral("space"), Qt::Key_Space},     {QStringLiteral("delete"), Qt::Key_Backspace},
        {QStringLiteral("forwardDelete"), Qt::Key_Delete}, {QStringLiteral("escape"), Qt::Key_Escape},
        {QStringLiteral("left"), Qt::Key_Left},       {QStringLiteral("right"), Qt::Key_Right},
        {QStringLiteral("up"), Qt::Key_Up},           {QStringLiteral("down"), Qt::Key_Down},
        {QStringLiteral("home"), Qt::Key_Home},       {QStringLiteral("end"), Qt::Key_End},
        {QStringLiteral("pageUp"), Qt::Key_PageUp},   {QStringLiteral("pageDown"), Qt::Key_PageDown},
    };
    return table;
}

bool scanCodesAreLinuxInput()
{
    // Other platforms number their native scan codes differently, so the table would give wrong
    // positions there. The prefix test also covers variants such as "wayland-egl".
    const QString platform = QGuiApplication::platformName();
    return platform == u"xcb" || platform.startsWith(u"wayland");
}

} // namespace

namespace KeyInput {

// Control becomes command and Meta becomes control, which follows Qt's own naming on macOS, where
// ControlModifier is the Command key. qtModifiers() is the reverse and has to change together with
// this. Other modifiers, such as the keypad one, are dropped.
KeyMods mods(Qt::KeyboardModifiers modifiers)
{
    KeyMods result;
    if (modifiers & Qt::ControlModifier)
        result = result | KeyMods::command;
    if (modifiers & Qt::ShiftModifier)
        result = result | KeyMods::shift;
    if (modifiers & Qt::AltModifier)
        result = result | KeyMods::option;
    if (modifiers & Qt::MetaModifier)
        result = result | KeyMods::control;
    return result;
}

Qt::KeyboardModifiers qtModifiers(KeyMods mods)
{
    Qt::KeyboardModifiers result;
    if (mods.contains(KeyMods::command))
        result |= Qt::ControlModifier;
    if (mods.contains(KeyMods::shift))
        result |= Qt::ShiftModifier;
    if (mods.contains(KeyMods::option))
        result |= Qt::AltModifier;
    if (mods.contains(KeyMods::control))
        result |= Qt::MetaModifier;
    return result;
}

std::optional<quint16> code(const QKeyEvent &event)
{
    // The scan code names the key's position whatever layout is active; synthetic events
    // (and platforms we do not know) carry none, and then the key stands for its US position.
    if (event.nativeScanCode() != 0 && scanCodesAreLinuxInput())
        return codeOfScanCode(event.nativeScanCode());
    // Keypad keys have positions of their own, in neither key table.
    if (event.modifiers() & Qt::KeypadModifier)
        return std::nullopt;
    // Reached only without a usable scan code. A scan code that is present but not in the table
    // has already returned nothing and does not fall back to the key.
    return codeOfKey(event.key());
}

std::optional<quint16> codeOfScanCode(quint32 scanCode)
{
    // The subtraction below is unsigned, so a smaller value would wrap round to a huge one. Scan
    // code 38 becomes 30 and gives position 0, a valid position, which is why failure is an empty
    // optional and not zero.
    if (scanCode < 8)
        return std::nullopt;
    const auto found = scanCodes().constFind(scanCode - 8);
    if (found == scanCodes().constEnd())
        return std::nullopt;
    return *found;
}

std::optional<quint32> scanCodeOf(quint16 code)
{
    // Searches by value, since the table is keyed the other way, and adds back the 8 that
    // codeOfScanCode() takes off: position 0 is found at 30 and gives 38.
    for (auto it = scanCodes().cbegin(); it != scanCodes().cend(); ++it) {
        if (it.value() == code)
            return it.key() + 8;
    }
    return std::nullopt;
}

std::optional<quint16> codeOfKey(int key)
{
    const auto found = qtKeys().constFind(key);
    if (found == qtKeys().constEnd())
        return std::nullopt;
    return *found;
}

bool isModifierKey(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

std::optional<KeyCombo> combo(const QKeyEvent &event)
{
    const auto position = code(event);
    if (!position)
        return std::nullopt;
    // The text comes from the position and not from what the event typed, so with a scan code the
    // same physical key gives the same combo under any layout. A position without a text gives no
    // combo.
    const auto key = KeyCombo::keyText(*position);
    if (!key)
        return std::nullopt;
    return KeyCombo{*position, *key, mods(event.modifiers())};
}

QKeySequence equivalent(const KeyCombo &combo)
{
    // Zero means that no Qt key was found, and the sequence is then empty.
    int key = 0;
    if (const auto named = namedKeys().constFind(combo.key); named != namedKeys().constEnd()) {
        key = *named;
    } else if (combo.isFunctionKey()) {
        // "F5" gives 5 and so Key_F1 + 4, which is Key_F5. Text that is no number converts to 0
        // and fails the range test; Qt's function keys end at F35.
        const int number = combo.key.mid(1).toInt();
        if (number >= 1 && number <= 35)
            key = Qt::Key_F1 + number - 1;
    } else if (combo.key.size() == 1 && combo.key.at(0).isPrint()) {
        // Qt's letter keys have the values of the upper-case characters, so "a" must become "A"
        // first.
        key = combo.key.at(0).toUpper().unicode();
    }
    if (key == 0)
        return QKeySequence();
    return QKeySequence(QKeyCombination(qtModifiers(combo.mods), Qt::Key(key)));
}

QString name(const KeyCombo &combo)
{
    // A combo without a Qt key has an empty sequence and so an empty name.
    return equivalent(combo).toString(QKeySequence::NativeText);
}

QString name(KeyMods mods)
{
    // The modifiers as Qt writes them ahead of a key, "Ctrl+", less the "+": a modifier key on
    // its own Qt would call otherwise ("Control").
    QString text = QKeySequence(QKeyCombination(qtModifiers(mods), Qt::Key(0))).toString(QKeySequence::NativeText);
    // Only the last plus goes, so "Ctrl+Shift+" becomes "Ctrl+Shift". Without modifiers the text
    // is empty, and macOS writes symbols with no plus, so the ending is tested first.
    if (text.endsWith(QLatin1Char('+')))
        text.chop(1);
    return text;
}

} // namespace KeyInput
