#include "Views/Parts/OneLine.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>

#include <algorithm>

namespace {

// Kept lines; each is a few hundred bytes.
constexpr int keptLines = 4000;

struct Key {
    QFont font;
    QString text;
    // Below 0 for the whole text.
    qreal width = 0;
    bool operator==(const Key &) const = default;
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.text, key.width);
}

struct Line {
    QStaticText text;
    // The advance of what is shown.
    qreal advance = 0;
    // The font's line height.
    qreal height = 0;
};

// Texts that drawText lays out otherwise than as one plain line (breaks, tabs), and painters
// that mirror alignment, are drawn afresh.
bool plainLine(const QPainter &painter, const QString &text)
{
    if (painter.layoutDirection() == Qt::RightToLeft)
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

// `width` below 0: the whole text.
const Line &line(const QFont &font, const QString &text, qreal width)
{
    static QCache<Key, Line> kept(keptLines);
    Key key{font, text, width};
    if (const Line *found = kept.object(key))
        return *found;
    const QFontMetricsF metrics(font);
    const QString shown = width < 0 ? text : metrics.elidedText(text, Qt::ElideRight, width);
    auto *made = new Line{QStaticText(shown), metrics.horizontalAdvance(shown), metrics.height()};
    made->text.setTextFormat(Qt::PlainText);
    made->text.setPerformanceHint(QStaticText::AggressiveCaching);
    kept.insert(std::move(key), made);
    return *made;
}

// Where a line's top goes for it to stand at the box's vertical centre.
qreal centredTop(const Line &line, const QRectF &rect)
{
    return rect.top() + (rect.height() - line.height) / 2;
}

} // namespace

namespace OneLine {

void drawElided(QPainter &painter, const QRectF &rect, const QString &text)
{
    const QFont &font = painter.font();
    if (!plainLine(painter, text)) {
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
        return;
    }
    const Line &elided = line(font, text, rect.width());
    painter.drawStaticText(QPointF(rect.left(), centredTop(elided, rect)), elided.text);
}

qreal advance(const QFont &font, const QString &text)
{
    return line(font, text, -1).advance;
}

void drawRight(QPainter &painter, const QRectF &rect, const QString &text)
{
    const QFont &font = painter.font();
    const Line &whole = line(font, text, -1);
    const QRectF box(rect.right() - whole.advance, rect.top(), whole.advance, rect.height());
    if (!plainLine(painter, text)) {
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
        return;
    }
    painter.drawStaticText(QPointF(box.left(), centredTop(whole, box)), whole.text);
}

} // namespace OneLine
