// A line drawn from its kept layout has the pixels of the same line drawn afresh, for the fonts
// the rows use, cut short or whole, at any fraction of a pixel and pixel density.
#include "Views/Parts/OneLine.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Rows/RowMetrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

QImage drawn(qreal ratio, const QFont &font, const std::function<void(QPainter &)> &draw)
{
    QImage image(QSize(320, 48) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(QColor(20, 30, 40));
    draw(painter);
    return image;
}

const QStringList texts{
    QStringLiteral("Lunch on Friday"),
    QStringLiteral("Re: the quarterly figures, with the notes from Tuesday and the slides attached for review"),
    QStringLiteral("\u00dcberweisung \u20ac12,50 \u00b7 Konto"),
    QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"),
    QStringLiteral("See you there \U0001F642 and bring the map"),
    QStringLiteral("First line\nsecond line"),
    QStringLiteral("a\tb"),
    QString(),
};

} // namespace

TEST(OneLineTest, AKeptLineLooksAsTheLineDrawnAfresh)
{
    // The rows' own, and the sizes of the event rows' time and detail lines.
    const QFont fonts[] = {RowMetrics::titleFont(false), RowMetrics::titleFont(true), RowMetrics::smallFont(), pixelFont(12.5), pixelFont(12)};
    for (const QFont &font : fonts) {
        const QFontMetricsF metrics(font);
        for (const QString &text : texts) {
            for (const qreal width : {260.0, 90.5}) {
                for (const QPointF at : {QPointF(10, 3), QPointF(10.5, 17.75)}) {
                    for (const qreal ratio : {1.0, 2.0}) {
                        SCOPED_TRACE(testing::Message() << text.toStdString() << " in " << width << " at " << at.x() << "," << at.y()
                                                        << " ratio " << ratio << " weight " << font.weight());
                        // Drawn twice, so the second comes from what the first kept.
                        const QRectF box(at, QSizeF(width, metrics.height()));
                        const QImage afresh = drawn(ratio, font, [&](QPainter &painter) {
                            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, width));
                        });
                        for (int time = 0; time < 2; ++time)
                            EXPECT_EQ(drawn(ratio, font, [&](QPainter &painter) { OneLine::drawElided(painter, box, text); }), afresh);

                        // The trail: whole, at the right end of a taller box.
                        const QRectF row(at, QSizeF(width, 37.5));
                        const qreal advance = metrics.horizontalAdvance(text);
                        EXPECT_EQ(OneLine::advance(font, text), advance);
                        const QImage trail = drawn(ratio, font, [&](QPainter &painter) {
                            painter.drawText(QRectF(row.right() - advance, row.top(), advance, row.height()), Qt::AlignRight | Qt::AlignVCenter, text);
                        });
                        EXPECT_EQ(drawn(ratio, font, [&](QPainter &painter) { OneLine::drawRight(painter, row, text); }), trail);
                    }
                }
            }
        }
    }
}

} // namespace QUILLORY_UNITY_ID
