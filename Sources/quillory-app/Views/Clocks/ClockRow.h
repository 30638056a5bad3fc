#pragma once

#include <QAbstractButton>

// The button every row of the clock cards is drawn on: the card's width less 6 px a side, a
// faint rounded fill under the pointer, the focus ring while Tab has brought the keyboard to it.
// Subclasses paint their own content inside `inner()` and name the row by the texts they draw.
class ClockRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int rowHeight = 40;
    // The slot of the leading dial, ring or symbol: 20 wide, 28 high.
    static constexpr qreal slotWidth = 20;
    static constexpr qreal slotHeight = 28;

    explicit ClockRow(bool hovers, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    // The content's rectangle: inside the outer inset and the row's own 10 by 5 px padding.
    QRectF inner() const;
    // The slot's rectangle at the content's leading edge.
    QRectF slot() const;
    // Draws the hover fill and the focus ring; subclasses call it first.
    void paintBackground(QPainter &painter) const;

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool hovers;
};
