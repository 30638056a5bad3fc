#pragma once

#include "Date.h"
#include "Views/Stream/StreamCell.h"

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class FileThumbStore;

// One grid of Stream cells, painted: columns of 230 to 340, 14 apart, rows 150 tall and 14
// apart, from the leading edge. Only the cells in the exposed area are painted; none is a
// widget. A click on an item's card picks it, on a stack's card opens the stack, on the due
// card opens Today; an item's card has the item's menu and drags out as the item.
class CardGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimum = 230;
    static constexpr int maximum = 340;
    static constexpr int spacing = 14;

    struct Actions {
        std::function<void(const QString &id)> pick;
        std::function<void(const QString &stackID)> toggle;
        std::function<void()> openToday;
    };

    CardGrid(AppModel &model, Actions actions, QWidget *parent = nullptr);
    ~CardGrid() override;

    const QList<StreamCell> &cells() const { return shown; }
    // Keeps what the pointer is over when its cell stays.
    void setCells(QList<StreamCell> cells);
    // One cell anew, in place; only its rectangle is painted again.
    void setCell(qsizetype at, StreamCell cell);
    void setPicked(const std::optional<QString> &id);
    const std::optional<QString> &hovered() const { return hover; }
    // The cell's rectangle at the current width; none when no cell has that id.
    std::optional<QRect> cellRect(const QString &id) const;
    // The id of the cell under a point; none between cells.
    std::optional<QString> cellAt(const QPoint &point) const;
    // What assistive tools are told of a cell: its name, and what a click does when that is not
    // plain from the name.
    QString accessibleName(const QString &id) const;
    QString accessibleHelp(const QString &id) const;
    // The assistive interfaces handed out for the cells, by cell id; they go with their cells.
    QHash<QString, QAccessible::Id> &accessibleCells() const { return accessibles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {minimum, 0}; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect rectAt(qsizetype index, int width) const;
    std::optional<qsizetype> indexAt(const QPoint &point) const;
    void setHover(const std::optional<QString> &id);
    void activate(const StreamCell &cell);

    QPointer<AppModel> model;
    Actions actions;
    QList<StreamCell> shown;
    std::optional<QString> picked;
    std::optional<QString> hover;
    // Where a press on a cell began, for a click or a drag.
    std::optional<QPoint> pressedAt;
    int lastWidth = 0;
    mutable QHash<QString, QAccessible::Id> accessibles;
    // The pictures of the item cards' file dots, kept while the grid lives.
    FileThumbStore *pictures;
};
