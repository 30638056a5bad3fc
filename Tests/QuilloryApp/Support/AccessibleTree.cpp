/*
 * Walks the accessibility interfaces below a widget depth first and flattens them into rows, then
 * tallies and prints those rows. The walk decides for each element whether a user can operate it
 * and whether Tab gets to it, combining the interface's role, state and actions with the widget
 * that holds it. The tally, its text and the JSON dump work from the finished rows alone and never
 * go back to the widgets. An element must therefore be showing when the walk runs, or it is
 * missing from everything that follows.
 */
#include "AccessibleTree.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QJsonArray>
#include <QMetaEnum>
#include <QWidget>

#include <algorithm>

namespace {

// Deeper than any page nests; guards against an interface that lists an ancestor as a child.
constexpr int deepest = 80;

QString roleName(QAccessible::Role role)
{
    // The key is null for a value the enumeration does not list, so a role numbered 70000 reads
    // "Role70000" instead of coming out empty.
    const char *key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QStringLiteral("Role%1").arg(int(role));
}

// Controls a user operates by what they are.
bool operable(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::HotkeyField:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropGrid:
    case QAccessible::Link:
    case QAccessible::ColorChooser:
        return true;
    default:
        return false;
    }
}

// The entries of a list, table or tree: operable when they act or take focus.
bool item(QAccessible::Role role)
{
    return role == QAccessible::ListItem || role == QAccessible::Cell || role == QAccessible::TreeItem || role == QAccessible::Row;
}

// Actions that do something; focus and scrolling alone make nothing operable, or every
// focusable frame and scroll area would count.
bool doesSomething(const QStringList &actions)
{
    // Compared by action name, so an element offering set-focus and press counts, while one
    // offering set-focus alone, or no action, does not.
    const QStringList passive{QAccessibleActionInterface::setFocusAction(), QAccessibleActionInterface::scrollUpAction(),
                              QAccessibleActionInterface::scrollDownAction(), QAccessibleActionInterface::scrollLeftAction(),
                              QAccessibleActionInterface::scrollRightAction(), QAccessibleActionInterface::nextPageAction(),
                              QAccessibleActionInterface::previousPageAction()};
    return std::any_of(actions.cbegin(), actions.cend(), [&](const QString &action) { return !passive.contains(action); });
}

// How an element is pointed at: by its name, else by its widget's object name (not the ones Qt
// gives its own parts); none when it has neither, and a child then points at what holds it.
// Qt reads every entry of a view as enabled; the model's flags for the entry under it say
// whether it is (a spacer or a heading that does nothing is not).
bool entryEnabled(QAccessibleInterface *node, QWidget *holder)
{
    // Elements outside an item view, and parts of a view that are not entries, pass here; visit()
    // judges them by their own state and their widget's.
    const auto *view = qobject_cast<const QAbstractItemView *>(holder);
    if (!view || !item(node->role()))
        return true;
    // The accessible rectangle is in screen coordinates while indexAt() expects the viewport's,
    // hence the mapping. A centre that falls on no index says nothing about flags, and the entry
    // stays enabled.
    const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(node->rect().center()));
    return !index.isValid() || index.flags().testFlag(Qt::ItemIsEnabled);
}

QString placeOf(const AccessibleTree::Row &row, const QObject *object)
{
    if (!row.name.isEmpty())
        return row.role + QStringLiteral(" \u201c") + row.name + QStringLiteral("\u201d");
    if (object && !object->objectName().isEmpty() && !object->objectName().startsWith(QLatin1String("qt_")))
        return row.role + QStringLiteral(" #") + object->objectName();
    return {};
}

struct Walker {
    QList<AccessibleTree::Row> rows;

    // `holder` is the nearest widget at or above the node: an item's own view.
    void visit(QAccessibleInterface *node, int depth, QWidget *holder, const QString &where)
    {
        // The root has depth 0, so levels 0 to 80 are listed and a cycle of interfaces ends at 81.
        if (!node || !node->isValid() || depth > deepest)
            return;
        // Returning here drops the whole subtree, not just this element: children of a hidden or
        // scrolled-off node are never asked.
        const QAccessible::State state = node->state();
        if (state.invisible || state.offscreen)
            return;
        // Must come before the row is filled, since enabled state, focus and class are read from
        // the holder. It is never null, as the walk starts with the root widget and only a
        // successful cast replaces it.
        if (auto *widget = qobject_cast<QWidget *>(node->object()))
            holder = widget;

        AccessibleTree::Row row;
        row.depth = depth;
        row.role = roleName(node->role());
        // Trimming makes a name of nothing but spaces count as no name in the tally.
        row.name = node->text(QAccessible::Name).trimmed();
        row.description = node->text(QAccessible::Description).trimmed();
        if (QAccessibleActionInterface *actions = node->actionInterface())
            row.actions = actions->actionNames();
        row.disabled = state.disabled || !holder->isEnabled() || !entryEnabled(node, holder);
        // Only the text field role is held back for being read-only; other roles pass whatever
        // that state says.
        const bool editable = node->role() != QAccessible::EditableText || !state.readOnly;
        // Entries have a looser test than other elements: any action will do, even a passive one
        // such as set-focus, and so will being focusable or selectable.
        row.interactive = !row.disabled && editable &&
                          (operable(node->role()) || doesSomething(row.actions) ||
                           (item(node->role()) && (!row.actions.isEmpty() || state.focusable || state.selectable)));
        // TabFocus is a single bit that StrongFocus includes and ClickFocus lacks, so a view
        // taking focus by click alone leaves its entries unreachable.
        row.reachable = (holder->focusPolicy() & Qt::TabFocus) && holder->isEnabled() && holder->isVisible();
        row.where = where;
        row.widget = QString::fromLatin1(holder->metaObject()->className());
        rows.append(row);

        QString below = placeOf(row, node->object());
        // An element with no name of its own passes on the place it was given. Under an unnamed
        // root of role "Client", children sit in "Client" until a named button "Save" makes its
        // own children sit in that button.
        if (below.isEmpty())
            below = where.isEmpty() ? row.role : where;
        for (int index = 0; index < node->childCount(); ++index)
            visit(node->child(index), depth + 1, holder, below);
    }
};

QString located(const AccessibleTree::Row &row)
{
    return row.role + QStringLiteral(" (") + row.widget + QStringLiteral(") in ") + row.where;
}

QString line(const AccessibleTree::Row &row)
{
    QString text = QString(row.depth * 2, QLatin1Char(' ')) + row.role;
    if (!row.name.isEmpty())
        text += QStringLiteral(" \u201c") + row.name + QStringLiteral("\u201d");
    if (!row.description.isEmpty() && row.description != row.name)
        text += QStringLiteral(" (") + row.description + QLatin1Char(')');
    if (!row.actions.isEmpty())
        text += QStringLiteral(" [") + row.actions.join(QStringLiteral(", ")) + QLatin1Char(']');
    // "tab" is printed only beside "interactive", so a plain frame that takes focus by Tab shows
    // no flag.
    QStringList flags;
    if (row.interactive)
        flags << QStringLiteral("interactive");
    if (row.interactive && row.reachable)
        flags << QStringLiteral("tab");
    if (row.disabled)
        flags << QStringLiteral("disabled");
    if (!flags.isEmpty())
        text += QStringLiteral(": ") + flags.join(QStringLiteral(", "));
    return text;
}

} // namespace

QList<AccessibleTree::Row> AccessibleTree::walk(QWidget &root)
{
    Walker walker;
    walker.visit(QAccessible::queryAccessibleInterface(&root), 0, &root, QString());
    return walker.rows;
}

// Every interactive row is judged twice, by name and by reach, so named plus the unnamed list, and
// reachable plus the unreachable list, each add up to the interactive count.
AccessibleTree::Summary AccessibleTree::summary(const QList<Row> &rows)
{
    Summary summary;
    for (const Row &row : rows) {
        if (!row.interactive)
            continue;
        ++summary.interactive;
        if (row.name.isEmpty())
            summary.unnamed << located(row);
        else
            ++summary.named;
        if (row.reachable)
            ++summary.reachable;
        else
            summary.unreachable << located(row) + (row.name.isEmpty() ? QString() : QStringLiteral(": \u201c") + row.name + QStringLiteral("\u201d"));
    }
    return summary;
}

QString AccessibleTree::Summary::text() const
{
    // %2 stands twice and one arg() fills both: 4 named and 3 reachable of 5 give "named 4/5,
    // reachable by Tab 3/5".
    QString text = QStringLiteral("named %1/%2, reachable by Tab %3/%2").arg(named).arg(interactive).arg(reachable);
    if (!unnamed.isEmpty())
        text += QStringLiteral("; unnamed: ") + unnamed.join(QStringLiteral("; "));
    if (!unreachable.isEmpty())
        text += QStringLiteral("; not reached by Tab: ") + unreachable.join(QStringLiteral("; "));
    return text;
}

QJsonObject AccessibleTree::dump(QWidget &root)
{
    // One walk feeds both the lines and the summary, so the two describe the same moment.
    const QList<Row> rows = walk(root);
    QJsonArray elements;
    for (const Row &row : rows)
        elements.append(line(row));
    const Summary counts = summary(rows);
    return QJsonObject{
        {QStringLiteral("elements"), elements},
        {QStringLiteral("summary"), QJsonObject{{QStringLiteral("interactive"), counts.interactive},
                                                {QStringLiteral("named"), counts.named},
                                                {QStringLiteral("reachable"), counts.reachable},
                                                {QStringLiteral("unnamed"), QJsonArray::fromStringList(counts.unnamed)},
                                                {QStringLiteral("unreachable"), QJsonArray::fromStringList(counts.unreachable)}}},
    };
}
