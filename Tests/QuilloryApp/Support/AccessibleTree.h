#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// A widget's accessible tree as a screen reader walking what shows finds it: the interfaces from
// the widget down, in process, without an assistive bus. Hidden and scrolled-off elements are
// left out, as they are to the reader.
namespace AccessibleTree {

struct Row {
    int depth = 0;
    // The role's name in the accessibility enumeration ("Button", "ListItem", ...).
    QString role;
    QString name;
    QString description;
    QStringList actions;
    // A user can operate it: an enabled control, or an item with an action or focus of its own.
    bool interactive = false;
    // Tab reaches it: its widget, or for an item the view holding it, takes focus by Tab.
    bool reachable = false;
    bool disabled = false;
    // Where it sits: the nearest element above it with a name or an object name, else the root's
    // role.
    QString where;
    // The class of the widget it stands for, or of the view holding it.
    QString widget;

    bool operator==(const Row &) const = default;
};

// The shown tree under `root`, the root first, in reading (child) order.
QList<Row> walk(QWidget &root);

struct Summary {
    int interactive = 0;
    int named = 0;
    int reachable = 0;
    // The interactive elements without a name, and those Tab does not reach: role, widget class
    // and where they sit.
    QStringList unnamed;
    QStringList unreachable;

    // One paragraph for a failure message or a note.
    QString text() const;
};

Summary summary(const QList<Row> &rows);

// The walk and its summary in a stable form for expectMatchesReference: one line per element,
// indented by depth.
QJsonObject dump(QWidget &root);

} // namespace AccessibleTree
