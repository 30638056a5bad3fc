#pragma once

#include "Model/Item.h"

#include <QWidget>

// The small line naming where an item comes from: its app's icon, then the app's name and the
// item's container.
class SourceBadge : public QWidget {
    Q_OBJECT

public:
    // `size` is the icon's edge, in logical pixels.
    SourceBadge(Item item, qreal size, QWidget *parent = nullptr);

    // The container alone when it begins with the app's name, else the app's name and the
    // container joined by " · "; an empty part is left out with its separator.
    static QString text(const Item &item);
    // Paints the badge with its top-left corner at `origin`; answers its size.
    static QSizeF paint(QPainter &painter, QPointF origin, const Item &item, qreal size, const QPalette &palette);
    static QSizeF measure(const Item &item, qreal size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Item item;
    qreal iconSize;
};
