#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

class QWidget;

// Colours from the colour texts kept in items and marks, and the label colours of the current
// appearance.
namespace Color {

// A "#RRGGBB" text as an opaque sRGB colour. The text must be exactly seven characters as a
// person sees them; the first is not looked at, the other six are read as one hexadecimal
// number (either case, one optional leading "+" or "-"; a negative number stands for its 64-bit
// two's complement). Anything else gives the fallback.
QColor fromHex(const std::optional<QString> &hex, const QColor &fallback);

// The label colours, from the palette's text colour, so light and dark follow the appearance:
// from the strongest (primary) to the faintest (quaternary); accent is the selection colour.
QColor primary(const QPalette &palette);
QColor secondary(const QPalette &palette);
QColor tertiary(const QPalette &palette);
QColor quaternary(const QPalette &palette);
QColor accent(const QPalette &palette);
// The status colours: running, stopped or left alone, done, failed.
QColor orange();
QColor yellow();
QColor green();
QColor red();
// The colour with its opacity multiplied by `opacity`.
QColor withOpacity(QColor color, qreal opacity);
// Gives the widget's text the label colour `from` works out of the application's palette, now
// and again whenever the appearance changes.
void ink(QWidget &widget, QColor (*from)(const QPalette &));

} // namespace Color
