#pragma once

#include "Views/Home/CardPiece.h"
#include "Views/Parts/ItemMenu.h"

#include <QAbstractButton>


// The next-up block, painted: a tinted rounded block with the event's colour bar, the time left,
// the title and the day, time and place. A click opens Calendar; a secondary click shows the
// event's menu; the block drags out as the event.
class NextBlockView final : public QAbstractButton {
    Q_OBJECT

public:
    NextBlockView(const ItemMenu::Parts &menu, NextBlock block, QWidget *parent = nullptr);

    const NextBlock &block() const { return shown; }
    void setBlock(NextBlock block);

    // The block's height with its inset below.
    static qreal blockHeight();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ItemMenu::Parts menu;
    NextBlock shown;
    std::optional<QPoint> pressedAt;
};
