#pragma once

#include "Views/Parts/Measure.h"

#include <QList>
#include <QRectF>

// A vertical stack that gives every piece at least its minimum height and shares the height
// left over among the pieces that can grow, each up to its maximum.
class Fill {
public:
    explicit Fill(qreal spacing) : space(spacing) {}

    // The heights for a proposal; with no height proposed, each piece's ideal height.
    QList<qreal> heights(const QList<Measure> &pieces, std::optional<qreal> width, std::optional<qreal> height) const;
    QSizeF sizeThatFits(const QList<Measure> &pieces, std::optional<qreal> width, std::optional<qreal> height) const;
    QList<QRectF> place(const QList<Measure> &pieces, const QRectF &bounds) const;

private:
    qreal gaps(const QList<Measure> &pieces) const { return space * qreal(std::max<qsizetype>(pieces.size() - 1, 0)); }

    qreal space;
};
