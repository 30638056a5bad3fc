#pragma once

#include "Model/Item.h"
#include "Views/Parts/AdaptiveColumns.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

class AppModel;
class PhotoThumbLoader;
class Quiet;

// A grid of photo tiles, painted: square tiles with corners of 10 in columns of at least `size`
// and at most 1.4 × `size`, 8 apart, rows 8 apart, the columns centred in the width. Only the
// tiles in the exposed area are painted and only they ask for their pictures; none is a widget.
// A click opens the photo in its app; a tile has the item's menu, its tooltip, and drags out as
// the item. An empty grid says "No photos yet." in a muted note.
class PhotoGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 8;
    static constexpr double corner = 10;
    // The widest a column grows, as a share of its least width.
    static constexpr double widest = 1.4;

    // Where the tiles stand at one width.
    struct Layout {
        AdaptiveColumns::Columns columns;
        // From the left edge to the first column.
        int left = 0;

        Layout(int width, double size);
        QRect tile(qsizetype index) const;
        // The index of the tile under a point, whether or not there is such an item.
        std::optional<qsizetype> indexAt(const QPoint &point) const;
        // The first and past-the-last index of the rows that meet the band from `top` to `bottom`.
        std::pair<qsizetype, qsizetype> rowsIn(int top, int bottom) const;
        int height(qsizetype count) const;
    };

    // `pictures` holds the tiles' pictures and outlives the grid: a page keeps one for the
    // grids it makes anew with each update.
    PhotoGrid(AppModel &model, PhotoThumbLoader &pictures, QList<Item> items, double size, QWidget *parent = nullptr);

    const QList<Item> &items() const { return photos; }
    double size() const { return least; }
    // The tile's rectangle at the current width; none for an index outside the items.
    std::optional<QRect> tileRect(qsizetype index) const;
    // The index of the item whose tile is under the point; none between tiles.
    std::optional<qsizetype> tileAt(const QPoint &point) const;
    // The note of an empty grid; null while it has items.
    Quiet *note() const { return quiet; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<AppModel> model;
    QPointer<PhotoThumbLoader> pictures;
    QList<Item> photos;
    double least;
    Quiet *quiet = nullptr;
    // Where a press on a tile began, for a click or a drag.
    std::optional<QPoint> pressedAt;
    int lastWidth = 0;
};
