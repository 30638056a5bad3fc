#pragma once

#include "Views/Parts/Measure.h"

#include <QLayout>
#include <QList>

// A widget that knows its heights from what it shows, without a trial layout.
class Measured {
public:
    virtual ~Measured() = default;
    virtual QSizeF measure(std::optional<qreal> width, std::optional<qreal> height) const = 0;
};

// The Qt side of Home's layouts: holds the widgets, measures each (a Measured widget answers
// itself; any other by its size hints) and places them where the subclass's arithmetic says.
// Its height follows its width.
class MeasuredLayout : public QLayout {
public:
    // No margins of the style's: the pieces stand where the arithmetic puts them.
    explicit MeasuredLayout(QWidget *parent = nullptr) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~MeasuredLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(items.size()); }
    QLayoutItem *itemAt(int index) const override { return items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    // The measures of the visible widgets, in order.
    QList<Measure> measures() const;
    static Measure measureOf(QLayoutItem *item);

protected:
    virtual QSizeF fits(std::optional<qreal> width) const = 0;
    // Puts one piece in its place; at once unless a layout moves its pieces in motion.
    virtual void put(QLayoutItem &item, const QRect &place) { item.setGeometry(place); }
    virtual QList<QRectF> frames(const QList<Measure> &pieces, const QRectF &bounds) const = 0;

private:
    QList<QLayoutItem *> shown() const;

    QList<QLayoutItem *> items;
};
