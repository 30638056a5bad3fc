/*
 * Paints, measures and words a person row from one set of lines, so that the three agree.
 * paintLines() draws the texts and returns the rectangle the avatar is then painted in.
 */
#include "Views/Rows/PersonRowPainter.h"

#include "Views/Parts/Avatar.h"
#include "Views/Rows/ListRow.h"
#include "Views/Rows/RowMetrics.h"

#include <QPainter>

namespace {

constexpr qreal personInsetX = 14;
constexpr qreal avatarSize = 26;
constexpr qreal personLineGap = 1;

} // namespace

RowPainter::Lines PersonRowPainter::lines(const ListRow &row)
{
    const PersonRow &shown = *row.as<PersonRow>();
    // A missing second line becomes an empty string, but the trail stays optional, as one that is
    // set but empty differs from none.
    return {shown.name(), RowMetrics::titleFont(), shown.secondLine().value_or(QString()), shown.trail, avatarSize, personInsetX, personLineGap, RowMetrics::gap};
}

void PersonRowPainter::paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const
{
    // Person rows have no selected state, hence the fixed false.
    const QRectF circle = paintLines(painter, area, option, lines(row), false);
    Avatar::paint(painter, circle, row.as<PersonRow>()->name(), option.font);
}

QStringList PersonRowPainter::texts(const ListRow &row) const
{
    const Lines drawn = lines(row);
    return {drawn.title, drawn.second, drawn.trail.value_or(QString())};
}

qreal PersonRowPainter::height(const ListRow &row, qreal) const
{
    return linesHeight(lines(row));
}
