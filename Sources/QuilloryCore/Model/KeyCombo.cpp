/*
 * Turns key codes into key text, and shortcuts into display labels and JSON. `keyText` looks a
 * code up in two fixed tables, named keys first; `label` puts the modifier symbols in front of the
 * key's symbol, and `isFunctionKey` reads the key text. `toJson` and `fromJson` mirror each other,
 * and reading refuses numbers that would not fit the fields. The tables are built once, on first
 * use, and shared by later calls.
 */
#include "KeyCombo.h"

#include <QJsonValue>

#include <algorithm>

namespace {

QString keySymbol(const QString &key)
{
    // The keys here are the texts that `named()` gives. Function keys have no entry and fall
    // through to upper case, so "f5" shows as "F5", just as "n" shows as "N".
    static const QHash<QString, QString> symbols{
        {QStringLiteral("return"), QStringLiteral("↩")},   {QStringLiteral("tab"), QStringLiteral("⇥")},
        {QStringLiteral("space"), QStringLiteral("Space")}, {QStringLiteral("delete"), QStringLiteral("⌫")},
        {QStringLiteral("forwardDelete"), QStringLiteral("⌦")}, {QStringLiteral("escape"), QStringLiteral("⎋")},
        {QStringLiteral("left"), QStringLiteral("←")},     {QStringLiteral("right"), QStringLiteral("→")},
        {QStringLiteral("up"), QStringLiteral("↑")},       {QStringLiteral("down"), QStringLiteral("↓")},
        {QStringLiteral("home"), QStringLiteral("↖")},     {QStringLiteral("end"), QStringLiteral("↘")},
        {QStringLiteral("pageUp"), QStringLiteral("⇞")},   {QStringLiteral("pageDown"), QStringLiteral("⇟")},
    };
    return symbols.value(key, key.toUpper());
}

// A whole number in base 10, an optional sign and at least one digit.
bool isWholeNumber(QStringView text)
{
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.mid(1);
    // The empty check matters because std::all_of is true for an empty range, so a lone sign or no
    // text at all would pass.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

const QHash<quint16, QString> &KeyCombo::named()
{
    // Changing a text here means changing `keySymbol` with it, and function keys must keep the
    // form "f" plus digits for `isFunctionKey`.
    static const QHash<quint16, QString> table{
        {36, QStringLiteral("return")},   {48, QStringLiteral("tab")},       {49, QStringLiteral("space")},
        {51, QStringLiteral("delete")},   {117, QStringLiteral("forwardDelete")}, {53, QStringLiteral("escape")},
        {123, QStringLiteral("left")},    {124, QStringLiteral("right")},    {125, QStringLiteral("down")},
        {126, QStringLiteral("up")},      {115, QStringLiteral("home")},     {119, QStringLiteral("end")},
        {116, QStringLiteral("pageUp")},  {121, QStringLiteral("pageDown")}, {122, QStringLiteral("f1")},
        {120, QStringLiteral("f2")},      {99, QStringLiteral("f3")},        {118, QStringLiteral("f4")},
        {96, QStringLiteral("f5")},       {97, QStringLiteral("f6")},        {98, QStringLiteral("f7")},
        {100, QStringLiteral("f8")},      {101, QStringLiteral("f9")},       {109, QStringLiteral("f10")},
        {103, QStringLiteral("f11")},     {111, QStringLiteral("f12")},
    };
    return table;
}

const QHash<quint16, QString> &KeyCombo::ansi()
{
    // Codes follow key positions, not the alphabet or number order: 22 is "6" and 23 is "5". Code
    // 10 is in neither table, so `keyText` gives none for it.
    static const QHash<quint16, QString> table{
        {0, QStringLiteral("a")},  {1, QStringLiteral("s")},  {2, QStringLiteral("d")},  {3, QStringLiteral("f")},
        {4, QStringLiteral("h")},  {5, QStringLiteral("g")},  {6, QStringLiteral("z")},  {7, QStringLiteral("x")},
        {8, QStringLiteral("c")},  {9, QStringLiteral("v")},  {11, QStringLiteral("b")}, {12, QStringLiteral("q")},
        {13, QStringLiteral("w")}, {14, QStringLiteral("e")}, {15, QStringLiteral("r")}, {16, QStringLiteral("y")},
        {17, QStringLiteral("t")}, {18, QStringLiteral("1")}, {19, QStringLiteral("2")}, {20, QStringLiteral("3")},
        {21, QStringLiteral("4")}, {22, QStringLiteral("6")}, {23, QStringLiteral("5")}, {24, QStringLiteral("=")},
        {25, QStringLiteral("9")}, {26, QStringLiteral("7")}, {27, QStringLiteral("-")}, {28, QStringLiteral("8")},
        {29, QStringLiteral("0")}, {30, QStringLiteral("]")}, {31, QStringLiteral("o")}, {32, QStringLiteral("u")},
        {33, QStringLiteral("[")}, {34, QStringLiteral("i")}, {35, QStringLiteral("p")}, {37, QStringLiteral("l")},
        {38, QStringLiteral("j")}, {39, QStringLiteral("'")}, {40, QStringLiteral("k")}, {41, QStringLiteral(";")},
        {42, QStringLiteral("\\")}, {43, QStringLiteral(",")}, {44, QStringLiteral("/")}, {45, QStringLiteral("n")},
        {46, QStringLiteral("m")}, {47, QStringLiteral(".")}, {50, QStringLiteral("`")},
    };
    return table;
}

std::optional<QString> KeyCombo::keyText(quint16 code)
{
    if (const auto found = named().constFind(code); found != named().constEnd())
        return *found;
    if (const auto found = ansi().constFind(code); found != ansi().constEnd())
        return *found;
    return std::nullopt;
}

QString KeyMods::symbols() const
{
    // The tests run in display order, not bit order: raw 3, command and shift, gives "⇧⌘". Bits
    // beyond the four add no symbol.
    QString text;
    if (contains(control))
        text += QStringLiteral("⌃");
    if (contains(option))
        text += QStringLiteral("⌥");
    if (contains(shift))
        text += QStringLiteral("⇧");
    if (contains(command))
        text += QStringLiteral("⌘");
    return text;
}

QString KeyCombo::label() const
{
    return mods.symbols() + keySymbol(key);
}

bool KeyCombo::isFunctionKey() const
{
    // The number test keeps out "forwardDelete", and the size test the letter "f" itself; "f12"
    // passes.
    return key.size() > 1 && key.startsWith(QLatin1Char('f')) && isWholeNumber(QStringView(key).mid(1));
}

QJsonObject KeyCombo::toJson() const
{
    return QJsonObject{{QStringLiteral("code"), int(code)}, {QStringLiteral("key"), key}, {QStringLiteral("mods"), int(mods.raw)}};
}

std::optional<KeyCombo> KeyCombo::fromJson(const QJsonObject &object)
{
    const QJsonValue code = object.value(QStringLiteral("code"));
    const QJsonValue key = object.value(QStringLiteral("key"));
    const QJsonValue mods = object.value(QStringLiteral("mods"));
    // A missing member reads as an undefined value, which fails these type tests just as a wrong
    // type does.
    if (!code.isDouble() || !key.isString() || !mods.isDouble())
        return std::nullopt;
    const double codeValue = code.toDouble(), modsValue = mods.toDouble();
    // JSON numbers arrive as doubles. Comparing with the truncated value refuses 45.5, and the
    // limits keep the casts below from wrapping, where 65581 would turn into code 45.
    if (codeValue != double(qint64(codeValue)) || codeValue < 0 || codeValue > 65535 || modsValue != double(qint64(modsValue))
        || modsValue < 0 || modsValue > 255)
        return std::nullopt;
    return KeyCombo{quint16(codeValue), key.toString(), KeyMods{quint8(modsValue)}};
}
