#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

// What the hide check reads of a cover window, as a person would judge it: its size, the widgets
// that could draw a focus frame, and where the honeycomb sits and how it is drawn.
namespace CoverLook {

// The width and height cut toward zero, joined by "x" ("720x480").
QString size(const QSizeF &size);
// The class names of the widgets that could draw a focus frame: the widget itself, then what lies
// inside it, depth first with every widget's children in order. A widget that takes no focus draws
// none, and neither does a frameless line edit or a web view with everything inside it. Windows
// of their own (menus, dialogs) are not part of it.
QStringList rings(const QWidget &widget);
// Whether one of the window's toolbars holds the button as an item or inside one.
bool inToolbar(const QWidget &window, const QWidget &button);
// Whether the button lies in the cover's title-bar strip.
bool inTitleBar(const QWidget &button);
// Whether the button's glyph is drawn in its palette's placeholder-text colour.
bool grey(const QAbstractButton &button);
// The texts in double quotes, joined by ", ", in square brackets.
QString list(const QStringList &texts);

}
