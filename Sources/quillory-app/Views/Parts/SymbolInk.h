#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QAbstractButton;

// Symbols on buttons in a label colour of the current appearance.
namespace SymbolInk {

// Gives the button the symbol drawn in the colour `from` works out of the application's
// palette, now and again whenever the appearance changes.
void apply(QAbstractButton &button, const QString &symbol, QColor (*from)(const QPalette &));

} // namespace SymbolInk
