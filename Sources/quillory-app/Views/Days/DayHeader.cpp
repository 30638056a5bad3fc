/*
 * Paints a day's heading as two texts on one baseline and measures it for layouts. Both texts are
 * worked out once, in the constructor, so a header does not follow the clock. sizeHint and
 * paintEvent use the same fonts and gap; if they differed, the date could be cut off.
 */
#include "Views/Days/DayHeader.h"

#include "Model/When.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QLocale>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal gap = 8;

const QFont &wordFont()
{
    // Built at first use, since a QFont needs the application object to exist.
    static const QFont font = pixelFont(15, QFont::DemiBold);
    return font;
}

const QFont &dateFont()
{
    static const QFont font = pixelFont(13);
    return font;
}

} // namespace

DayHeader::DayHeader(Date day, int offset, QWidget *parent) : QWidget(parent), dayWord(word(day, offset)), dayDate(date(day)) {}

QString DayHeader::word(Date day, int offset)
{
    // The offset alone decides the first two words; the date matters only from the weekday on.
    if (offset == 0)
        return QStringLiteral("Today");
    if (offset == 1)
        return QStringLiteral("Tomorrow");
    return QLocale().dayName(day.toDateTime(When::zone()).date().dayOfWeek(), QLocale::LongFormat);
}

QString DayHeader::date(Date day)
{
    return When::monthDay(day);
}

QSize DayHeader::sizeHint() const
{
    const QFontMetricsF word(wordFont());
    const QFontMetricsF small(dateFont());
    // Rounded up, so that a fraction of a pixel does not clip the last letter.
    return QSize(qCeil(word.horizontalAdvance(dayWord) + gap + small.horizontalAdvance(dayDate)), qCeil(word.height()));
}

void DayHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetricsF word(wordFont());
    const QFontMetricsF small(dateFont());
    const qreal baseline = word.ascent();
    painter.setFont(wordFont());
    painter.setPen(Color::primary(palette()));
    painter.drawText(QPointF(0, baseline), dayWord);
    painter.setFont(dateFont());
    painter.setPen(Color::secondary(palette()));
    painter.drawText(QPointF(word.horizontalAdvance(dayWord) + gap, baseline), dayDate);
}

#include "moc_DayHeader.cpp"
