/*
 * Supplies the two texts of a day's heading, the height it needs and the painting itself. height
 * and paint use the same cached word font, so the space reserved suits what is drawn.
 */
#include "Views/Parts/DayHeader.h"

#include "Model/When.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal gap = 8;

const QFont &wordFont()
{
    static const QFont font = pixelFont(15, QFont::DemiBold);
    return font;
}

const QFont &dateFont()
{
    static const QFont font = pixelFont(13);
    return font;
}

} // namespace

// Only offsets 0 and 1 have words of their own; yesterday, at -1, gets its weekday like any other
// day.
QString DayHeader::word(Date day, int offset)
{
    if (offset == 0)
        return QStringLiteral("Today");
    if (offset == 1)
        return QStringLiteral("Tomorrow");
    return When::weekday(day);
}

QString DayHeader::date(Date day)
{
    return When::monthDay(day);
}

qreal DayHeader::height()
{
    return qCeil(QFontMetricsF(wordFont()).height());
}

void DayHeader::paint(QPainter &painter, const QRectF &rect, const QString &word, const QString &date, const QPalette &palette)
{
    const QFontMetricsF words(wordFont());
    // drawText at a point takes the baseline, not the top. Using the larger font's ascent for both
    // texts lines the smaller date up with the word.
    const qreal baseline = rect.top() + words.ascent();
    painter.save();
    painter.setFont(wordFont());
    painter.setPen(Color::primary(palette));
    painter.drawText(QPointF(rect.left(), baseline), word);
    painter.setFont(dateFont());
    painter.setPen(Color::secondary(palette));
    painter.drawText(QPointF(rect.left() + words.horizontalAdvance(word) + gap, baseline), date);
    painter.restore();
}

#include "moc_DayHeader.cpp"
