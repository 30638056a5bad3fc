#pragma once

#include "MainTask.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

class AppModel;
class QLineEdit;
class QWidget;

// The add bar check of --bar-check with --demo: Home shows its long add line at the top of the
// page and none in the toolbar, the add command types into that long line without opening the
// toolbar's drop-down, and every other page, and Home while a search shows, has the toolbar's
// line instead.
namespace BarCheck {

// One add field of the window.
struct Field {
    QPointer<QLineEdit> field;
    // Inside the window's toolbar.
    bool inToolbar = false;
    // In the window's coordinates, y running downwards.
    QRect frame;
};

// Whether the field is an add field: shown as far as the window goes (a hidden page hides its
// fields with it), enabled, editable, its placeholder beginning "Add" or "A ".
bool isAddField(const QLineEdit &field, const QWidget &window);
// The window's add fields, depth first with every widget's children in order.
QList<Field> fields(QWidget &window);
// "none", or for each field "toolbar" or "page", its width, "w" and its placeholder in double
// quotes, joined by "; ".
QString describe(const QList<Field> &fields);

MainTask run(AppModel &model);

}
