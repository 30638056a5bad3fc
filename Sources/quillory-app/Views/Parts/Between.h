#pragma once

#include "Views/Parts/Measure.h"

#include <QList>
#include <QRectF>

// Takes the height offered, but no less than its first piece needs and no more than the taller
// of its first and last pieces: a card that can show a range of row counts sizes itself by its
// shortest and its longest form.
namespace Between {

QSizeF sizeThatFits(const QList<Measure> &pieces, std::optional<qreal> width, std::optional<qreal> height);
// Every piece at the bounds' top-leading corner.
QList<QRectF> place(const QList<Measure> &pieces, const QRectF &bounds);

} // namespace Between
