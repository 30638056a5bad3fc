#pragma once

#include "Model/Item.h"
#include "Views/Parts/ItemMenu.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class PhotoThumbLoader;

// One photo tile as a widget of its own, for places that lay tiles out themselves: `corner` is
// the radius of its rounded shape, and with `square` the tile keeps a 1:1 shape in whatever
// room it is given. Only its rounded shape takes a click, which opens the photo in its app; it
// has the item's menu, acting through `menu`'s parts, and its tooltip, and drags out as the item. Its picture comes from `pictures`,
// which outlives it.
class PhotoThumbView final : public QWidget {
    Q_OBJECT

public:
    PhotoThumbView(const ItemMenu::Parts &menu, PhotoThumbLoader &pictures, Item item, double corner, bool square, QWidget *parent = nullptr);

    const Item &item() const { return shown; }
    // Another photo: its picture is asked for when the tile next paints.
    void setItem(Item item);
    // Whether a point of the widget is on the tile's rounded shape.
    bool onTile(const QPointF &point) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ItemMenu::Parts menu;
    QPointer<PhotoThumbLoader> pictures;
    Item shown;
    double corner;
    bool square;
    std::optional<QPoint> pressedAt;
};
