#pragma once

#include "Views/Home/Fill.h"
#include "Views/Parts/MeasuredLayout.h"

// A card's rows, stacked by Fill: each at least its minimum, the room left to those that grow.
class FillLayout final : public MeasuredLayout {
public:
    explicit FillLayout(qreal spacing, QWidget *parent = nullptr) : MeasuredLayout(parent), fill(spacing) {}

protected:
    QSizeF fits(std::optional<qreal> width) const override { return fill.sizeThatFits(measures(), width, std::nullopt); }
    QList<QRectF> frames(const QList<Measure> &pieces, const QRectF &bounds) const override { return fill.place(pieces, bounds); }

private:
    Fill fill;
};
