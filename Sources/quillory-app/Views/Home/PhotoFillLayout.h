/*
 * Connects PhotoFill to MeasuredLayout, passing on only the number of tiles and ignoring their own
 * measures.
 */
#pragma once

#include "Views/Home/PhotoFill.h"
#include "Views/Parts/MeasuredLayout.h"

// Photo tiles in PhotoFill's grid of equal cells.
class PhotoFillLayout final : public MeasuredLayout {
public:
    PhotoFillLayout(int columns, qreal gap, QWidget *parent = nullptr) : MeasuredLayout(parent), grid(columns, gap) {}

protected:
    // With no height given, the size covers every row, without the cap of the smallest form.
    QSizeF fits(std::optional<qreal> width) const override { return grid.sizeThatFits(count(), width, std::nullopt); }
    QList<QRectF> frames(const QList<Measure> &pieces, const QRectF &bounds) const override
    {
        return grid.place(int(pieces.size()), bounds);
    }

private:
    PhotoFill grid;
};
