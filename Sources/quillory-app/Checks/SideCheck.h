#pragma once

#include "MainTask.h"
#include "Model/SideSection.h"
#include "Model/SideLayout.h"

#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>

#include <optional>

class AppModel;
class QAbstractItemView;
class QMimeData;
class QTreeView;
class QWidget;

// The sidebar check of --side-check with --demo: projects, apps and folders of the main
// window's sidebar are dragged into new places through the sidebar list's own drag handling,
// each drop is read back from the section's rows, and the stored layouts are read back from the
// index at the end. Its lines are its own: one per drop with indented details, then "ALL PASS"
// or "SOME FAILED".
namespace SideCheck {

// Where the sidebar list last sent a dragged row instead of the row under the pointer: the parent
// and the place among its children. Cleared before each drag's validation.
struct Retarget {
    QPersistentModelIndex item;
    int index = -1;
};
extern std::optional<Retarget> retarget;

// A drag made up by the check and handed to a list's viewport as the window system would hand
// it: an enter and a move at the point, then the drop, offering copy and move. The data stays
// the caller's.
class FakeDrag {
public:
    // The point in the list's viewport.
    FakeDrag(const QMimeData &data, QPoint point) : data(data), point(point) {}

    // Enter and move: the action the list took in the numbers of the drop protocol (move 16,
    // copy 1, link 2), 0 when it refused the drag.
    quint32 validate(QAbstractItemView &list) const;
    // The drop: whether the list took it.
    bool drop(QAbstractItemView &list) const;
    // The drag leaves without a drop.
    void leave(QAbstractItemView &list) const;

private:
    const QMimeData &data;
    QPoint point;
};

// The section's rows text: each row indented two blanks per level, folders "[name]" ("[?]" when
// missing from the layout), apps by key, projects by name; joined by " | ".
QString describe(AppModel &model, SideSection section);
// The name a row is found by: as in the rows text, unindented, an app by its app name.
QString label(AppModel &model, SideSection section, const SideLayout::Row &row);
// The first tree view with a model in the widget's tree, the widget itself first, then each
// child's tree in order; none when there is none.
QTreeView *outline(QWidget &root);

MainTask run(AppModel &model);

}
