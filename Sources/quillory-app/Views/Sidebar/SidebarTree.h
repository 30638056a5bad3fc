#pragma once

#include "Index/Project.h"
#include "Views/Sidebar/Sidebar.h"

#include <QAbstractItemModel>

#include <optional>
#include <utility>


// The sidebar as a tree: one top-level row per present section, and under it that section's
// rows in order (a folder's contents follow the folder as further rows of the section). The
// Projects section ends in the new project line. Rows of an arrangeable section are dragged
// and dropped here: a drop at a gap or onto a row of the same section moves the row there
// through moveSide; items, addresses and text dropped onto a project go to that project.
//
// It is read again from the model on each of the model's changes the sidebar shows.
class SidebarTree final : public QAbstractItemModel {
    Q_OBJECT

public:
    // What a row's drag inside the sidebar carries: the section and the row's position.
    static const QString rowType;

    explicit SidebarTree(const Sidebar::Parts &parts, QObject *parent = nullptr);

    // Reads the model again: the rows change in place when the shape is the same, else the
    // tree is reset.
    void refresh();

    const QList<SidebarSection> &sections() const { return shown; }
    // The section of a top-level index, or of a row's index.
    const SidebarSection *section(const QModelIndex &index) const;
    // The row of a row's index; none for a section or the new project line.
    const SidebarRow *row(const QModelIndex &index) const;
    // Where a row dragged onto a row of its section goes: the gap below that row, as its
    // section's index and the gap's place. None for an index that is no row of an arranged
    // section.
    std::optional<std::pair<QModelIndex, int>> gapBelow(const QModelIndex &onto) const;
    bool isNewProjectLine(const QModelIndex &index) const;
    // The index of the row that selects the page; invalid when no row does.
    QModelIndex indexOf(const Pane &pane) const;
    Sidebar content() const { return Sidebar(parts); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;

private:
    struct Move {
        SideSection section;
        qsizetype from;
        qsizetype to;
    };
    // The move a drop of one of our rows stands for; none when it goes nowhere in its section.
    std::optional<Move> moveFor(const QMimeData &data, int row, const QModelIndex &parent) const;
    // The project a drop from elsewhere lands on.
    std::optional<Project> projectFor(const QModelIndex &parent, int row) const;

    Sidebar::Parts parts;
    QList<SidebarSection> shown;
};
