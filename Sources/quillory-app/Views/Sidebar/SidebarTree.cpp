/*
 * Presents the sidebar's sections to Qt as a two-level item model and turns drops into row moves
 * or additions to a project. A refresh builds the content anew, compares it with the list held in
 * shown, and then either reports single rows or resets the tree. Index lookups read that held
 * list, so they stay consistent between refreshes. A drag is written as mime data, tested while it
 * hovers and carried out on the drop; test and drop share the same helpers, so they reach the same
 * answer.
 */
#include "Views/Sidebar/SidebarTree.h"

#include "Model/DropProvider.h"
#include "Model/ItemQueries.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "Views/Parts/ItemDrag.h"
#include "Views/Rows/ProjectDropRow.h"
#include "Views/Sidebar/SidebarTexts.h"

#include <QMimeData>

namespace {

// Top-level indexes carry no id; a row's index carries its section's place plus one.
constexpr quintptr sectionID = 0;

// The shape of the tree: which rows stand where. Rows of the same shape change in place.
bool sameShape(const QList<SidebarSection> &a, const QList<SidebarSection> &b)
{
    // Sizes are compared first because the loops use one counter for both lists. Only kind and key
    // count for a row: a new label keeps the shape, while an added row or another key ends it.
    if (a.size() != b.size())
        return false;
    for (qsizetype at = 0; at < a.size(); ++at) {
        if (a[at].kind != b[at].kind || a[at].rows.size() != b[at].rows.size())
            return false;
        for (qsizetype row = 0; row < a[at].rows.size(); ++row) {
            if (a[at].rows[row].kind != b[at].rows[row].kind || a[at].rows[row].key != b[at].rows[row].key)
                return false;
        }
    }
    return true;
}

} // namespace

const QString SidebarTree::rowType = QStringLiteral("application/x-quillory-sidebar-row");

SidebarTree::SidebarTree(const Sidebar::Parts &parts, QObject *parent) : QAbstractItemModel(parent), parts(parts)
{
    // No reset is signalled, since no view can be attached while the model is still being built.
    shown = content().sections();
}

void SidebarTree::refresh()
{
    QList<SidebarSection> now = content().sections();
    if (now == shown)
        return;
    if (sameShape(now, shown)) {
        // Only the rows that read otherwise are told of: the view measures again what it is
        // told of, and a write changes a badge or two.
        const QList<SidebarSection> was = std::exchange(shown, std::move(now));
        // shown already holds the new list, so a view that answers dataChanged by asking for data
        // gets the new values; was is kept only to compare with.
        for (int at = 0; at < shown.size(); ++at) {
            const QModelIndex top = index(at, 0);
            if (shown[at].header != was[at].header)
                emit dataChanged(top, top);
            for (int row = 0; row < shown[at].rows.size(); ++row) {
                if (shown[at].rows[row] != was[at].rows[row])
                    emit dataChanged(index(row, 0, top), index(row, 0, top));
            }
        }
        return;
    }
    // The list may change only between these two calls, because a different shape makes the
    // indexes handed out earlier invalid.
    beginResetModel();
    shown = std::move(now);
    endResetModel();
}

// The result points into shown, so it must not be kept across a refresh that replaces the list.
const SidebarSection *SidebarTree::section(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    // A top-level index is its own section number; a row's index has it in the id, one too high:
    // id 3 means shown[2].
    const qsizetype at = index.internalId() == sectionID ? index.row() : qsizetype(index.internalId() - 1);
    return at >= 0 && at < shown.size() ? &shown[at] : nullptr;
}

const SidebarRow *SidebarTree::row(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == sectionID)
        return nullptr;
    const SidebarSection *in = section(index);
    // The new project line has a row number equal to rows.size(), so it fails this test and gives
    // null.
    return in && index.row() < in->rows.size() ? &in->rows[index.row()] : nullptr;
}

bool SidebarTree::isNewProjectLine(const QModelIndex &index) const
{
    const SidebarSection *in = index.isValid() && index.internalId() != sectionID ? section(index) : nullptr;
    // With four rows in the section, rows 0 to 3 are real and row 4 is this line.
    return in && in->kind == SidebarSection::Kind::projects && index.row() == in->rows.size();
}

QModelIndex SidebarTree::indexOf(const Pane &pane) const
{
    for (int at = 0; at < shown.size(); ++at) {
        for (int row = 0; row < shown[at].rows.size(); ++row) {
            // A row without a pane holds an empty optional, which never equals a Pane; the first
            // match wins.
            if (shown[at].rows[row].pane == pane)
                return createIndex(row, 0, quintptr(at + 1));
        }
    }
    return {};
}

QModelIndex SidebarTree::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, 0, sectionID);
    // The added one keeps the first section's rows, with id 1, apart from the top-level id 0.
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex SidebarTree::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == sectionID)
        return {};
    return createIndex(int(child.internalId() - 1), 0, sectionID);
}

int SidebarTree::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(shown.size());
    // Rows have no children: a folder's contents are its siblings, set apart only by depth.
    if (parent.internalId() != sectionID || parent.row() >= shown.size())
        return 0;
    const SidebarSection &in = shown[parent.row()];
    // The extra row is the new project line, which is not in rows, so an index's row has to be
    // checked before it is used on that list.
    return int(in.rows.size()) + (in.kind == SidebarSection::Kind::projects ? 1 : 0);
}

int SidebarTree::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant SidebarTree::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (const SidebarRow *shownRow = row(index))
        return shownRow->label;
    if (isNewProjectLine(index))
        return SidebarTexts::newProject();
    const SidebarSection *in = section(index);
    return in ? in->header : QVariant();
}

Qt::ItemFlags SidebarTree::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const SidebarSection *in = section(index);
    const bool arranged = in && in->side();
    if (index.internalId() == sectionID) {
        // A section without a header is only the gap above its rows: nothing a user operates,
        // though a drop there still lands in the section.
        const bool gap = in && in->header.isEmpty();
        return (gap ? Qt::NoItemFlags : Qt::ItemIsEnabled) | (arranged ? Qt::ItemIsDropEnabled : Qt::NoItemFlags);
    }
    const SidebarRow *shownRow = row(index);
    // What is left here is the new project line: enabled, but not selectable, draggable or a drop
    // target.
    if (!shownRow)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (shownRow->pane)
        flags |= Qt::ItemIsSelectable;
    // A person can be dragged although its section may not be arranged, because it travels as an
    // item and not as a row to be moved.
    if (arranged || shownRow->kind == SidebarRow::Kind::person)
        flags |= Qt::ItemIsDragEnabled;
    if (arranged)
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList SidebarTree::mimeTypes() const
{
    return {rowType, DropProvider::itemType, QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
}

QMimeData *SidebarTree::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const SidebarRow *dragged = row(indexes.first());
    const SidebarSection *in = section(indexes.first());
    if (!dragged || !in)
        return nullptr;
    // A person's key is looked up as an item id; when the item no longer exists, null is returned
    // and no drag starts. release() passes ownership to the caller.
    if (dragged->kind == SidebarRow::Kind::person) {
        const std::optional<Item> contact = parts.items.item(dragged->key);
        return contact ? dragProvider(*contact).release() : nullptr;
    }
    if (!in->side())
        return nullptr;
    auto *data = new QMimeData;
    // The payload is the section's raw value, a space and the position. moveFor splits it at
    // spaces and wants exactly two parts, so a raw value must not contain one.
    data->setData(rowType, (SideSections::rawValue(*in->side()) + QLatin1Char(' ') + QString::number(dragged->position)).toUtf8());
    return data;
}

Qt::DropActions SidebarTree::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

// Wider than the drag actions, so that a source which offers only a link can still drop on a
// project.
Qt::DropActions SidebarTree::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
}

std::optional<SidebarTree::Move> SidebarTree::moveFor(const QMimeData &data, int row, const QModelIndex &parent) const
{
    // Missing data splits into one empty part and is refused by the size test. This local hides
    // the member of the same name, hence this->parts further down.
    const QStringList parts = QString::fromUtf8(data.data(rowType)).split(QLatin1Char(' '));
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<SideSection> from = SideSections::fromRaw(parts[0]);
    bool number = false;
    const qsizetype position = parts[1].toLongLong(&number);
    const SidebarSection *in = section(parent);
    if (!from || !number || !in || in->side() != from)
        return std::nullopt;
    if (parent.internalId() != sectionID) {
        const std::optional<std::pair<QModelIndex, int>> gap = gapBelow(parent);
        if (!gap)
            return std::nullopt;
        // A drop onto shown row 2 becomes the gap at 3. The index from gapBelow is a section's, so
        // the second call skips this branch and the recursion ends.
        return moveFor(data, gap->second, gap->first);
    }
    // A gap between rows: the position of the row below it, or past the last row.
    const qsizetype count = this->parts.sidebar.sideRows(*from).size();
    // Shown places are not used as positions. If the shown rows have positions 0, 1 and 5, a gap
    // at row 2 gives 5, while a gap at 3, or a drop on the section itself (row -1), gives the
    // count.
    const qsizetype gap = row < 0 || row >= in->rows.size() ? count : in->rows[row].position;
    return Move{*from, position, gap};
}

std::optional<std::pair<QModelIndex, int>> SidebarTree::gapBelow(const QModelIndex &onto) const
{
    const SidebarSection *in = section(onto);
    if (!row(onto) || !in || !in->side())
        return std::nullopt;
    return std::pair(parent(onto), onto.row() + 1);
}

std::optional<Project> SidebarTree::projectFor(const QModelIndex &parent, int row) const
{
    // Qt passes row -1 for a drop onto an item; a row of 0 or more is a gap between items and
    // belongs to no project.
    const SidebarRow *onto = row < 0 ? this->row(parent) : nullptr;
    if (!onto || onto->kind != SidebarRow::Kind::project)
        return std::nullopt;
    return parts.projects.project(onto->key);
}

bool SidebarTree::canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) const
{
    if (!data)
        return false;
    // A sidebar row is judged only as a move, so dropping one on a project never adds it to that
    // project.
    if (data->hasFormat(rowType))
        return moveFor(*data, row, parent).has_value();
    return projectFor(parent, row) && ProjectDropRow::accepts(*data);
}

bool SidebarTree::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    if (data->hasFormat(rowType)) {
        // The dereference holds because canDropMimeData has just found this move from the same
        // arguments.
        const Move move = *moveFor(*data, row, parent);
        parts.sidebar.moveSide(move.section, {move.from}, move.to);
        return true;
    }
    return ProjectDropRow(parts.projects, parts.privacy, *projectFor(parent, row)).drop(*data);
}

#include "moc_SidebarTree.cpp"
