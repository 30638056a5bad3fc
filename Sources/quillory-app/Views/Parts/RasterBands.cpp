#include "Views/Parts/RasterBands.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>
#include <QToolBar>

#include <cmath>
#include <cstring>

namespace {

// The painter's whole-number scale onto its device when it draws on the pixel grid; 0 otherwise.
qreal gridRatio(const QPainter &painter)
{
    const QTransform &device = painter.deviceTransform();
    const qreal ratio = device.m11();
    const bool onGrid = device.type() <= QTransform::TxScale && device.m22() == ratio && ratio >= 1 && ratio == std::round(ratio) &&
                        device.dx() == std::round(device.dx()) && device.dy() == std::round(device.dy());
    return onGrid ? ratio : 0;
}

bool opaque(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

// What a scroll bar's picture is drawn from: the same key, the same pixels.
QString pictureKey(const QStyleOptionSlider &bar, qreal ratio)
{
    const QList<qint64> parts{bar.rect.width(),
                              bar.rect.height(),
                              bar.orientation,
                              bar.minimum,
                              bar.maximum,
                              bar.sliderPosition,
                              bar.sliderValue,
                              bar.singleStep,
                              bar.pageStep,
                              bar.upsideDown,
                              qint64(bar.state.toInt()),
                              qint64(bar.subControls.toInt()),
                              qint64(bar.activeSubControls.toInt()),
                              bar.direction,
                              bar.palette.cacheKey(),
                              qint64(bar.palette.currentColorGroup()),
                              qRound64(ratio * 100)};
    QString key = QStringLiteral("quillory.scrollbar");
    for (const qint64 part : parts)
        key += QLatin1Char(':') + QString::number(part);
    return key;
}

// The application's style, drawing a tool bar's lines in columns of one band each and a tall
// scroll bar off screen in pictures of one band each. A scroll bar's pictures come out opaque,
// as the bar fills its whole rectangle first, and go in as they are; any that does not, or a
// painter that is not on the pixel grid, has the bar drawn in place.
// The whole bar is kept as one picture for its state, so a bar drawn again as it was (the page
// painted again, or back at a length it had) is copied in at once.
class Banded final : public QProxyStyle {
public:
    explicit Banded(const QString &base) : QProxyStyle(base) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        if (element != CE_ToolBar) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // Only the columns of the part being painted: a tool button's hover paints a bit of the bar.
        const QRect area = RasterBands::painted(*painter, option->rect);
        const qreal ratio = gridRatio(*painter);
        const int band = ratio > 0 ? int(RasterBands::height / ratio) : 0;
        if (band < 1 || area.width() <= band) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        for (int left = area.left(); left <= area.right(); left += band) {
            painter->save();
            painter->setClipRect(QRect(left, area.top(), std::min(band, area.right() + 1 - left), area.height()), Qt::IntersectClip);
            QProxyStyle::drawControl(element, option, painter, widget);
            painter->restore();
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const override
    {
        const QRect area = option->rect;
        const qreal ratio = gridRatio(*painter);
        const bool onGrid = ratio > 0 && painter->opacity() == 1 && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
        const int band = onGrid ? int(RasterBands::height / ratio) : 0;
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar || !onGrid || area.height() <= band) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QString key = pictureKey(*bar, ratio);
        if (QPixmap kept; QPixmapCache::find(key, &kept)) {
            painter->drawPixmap(area.topLeft(), kept);
            return;
        }
        QList<std::pair<QPoint, QImage>> pictures;
        for (int top = area.top(); top <= area.bottom(); top += band) {
            const QRect part(area.left(), top, area.width(), std::min(band, area.bottom() + 1 - top));
            QImage picture(part.size() * int(ratio), QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter drawing(&picture);
            drawing.setRenderHints(painter->renderHints());
            drawing.setFont(painter->font());
            drawing.setPen(painter->pen());
            drawing.setBrush(painter->brush());
            drawing.setLayoutDirection(painter->layoutDirection());
            drawing.translate(-part.topLeft());
            QProxyStyle::drawComplexControl(control, option, &drawing, widget);
            drawing.end();
            if (!opaque(picture)) {
                QProxyStyle::drawComplexControl(control, option, painter, widget);
                return;
            }
            picture.convertTo(QImage::Format_RGB32);
            pictures.append({part.topLeft(), std::move(picture)});
        }
        QImage whole(area.size() * int(ratio), QImage::Format_RGB32);
        whole.setDevicePixelRatio(ratio);
        for (const auto &[at, picture] : std::as_const(pictures)) {
            const int top = (at.y() - area.top()) * int(ratio);
            for (int y = 0; y < picture.height(); ++y)
                std::memcpy(whole.scanLine(top + y), picture.constScanLine(y), size_t(picture.bytesPerLine()));
        }
        painter->drawImage(area.topLeft(), whole);
        QPixmapCache::insert(key, QPixmap::fromImage(std::move(whole)));
    }
};

// One for every bar, over the application's style; it goes with the application.
Banded *banded()
{
    static QPointer<Banded> style;
    if (!style || style->baseStyle()->name() != QApplication::style()->name()) {
        style = new Banded(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

} // namespace

namespace RasterBands {

QRect painted(const QPainter &painter, const QRect &rect)
{
    if (const QPaintEngine *engine = painter.paintEngine(); engine && !engine->systemClip().isEmpty())
        return rect & painter.deviceTransform().inverted().mapRect(engine->systemClip().boundingRect());
    return rect;
}

void fill(QPainter &painter, const QRect &rect, const QColor &colour)
{
    // Only the bands of the part being painted: a panel as tall as a long list would otherwise
    // be handed over band by band down its whole length.
    const QRect shown = painted(painter, rect);
    for (int top = shown.top(); top <= shown.bottom(); top += height)
        painter.fillRect(QRect(shown.left(), top, shown.width(), std::min(height, shown.bottom() + 1 - top)), colour);
}

void fill(QPainter &painter, const QPainterPath &shape, const QColor &colour)
{
    // An antialiased edge crosses at most this many pixels of a line in the shapes drawn so
    // (chips, rounded rows), which keeps a band under the engine's limit.
    constexpr int spansPerLine = 20;
    const qreal ratio = gridRatio(painter);
    const int band = ratio > 0 && painter.worldTransform().isIdentity() ? int(height / spansPerLine / ratio) : 0;
    const QRectF bounds = shape.boundingRect();
    if (band < 1 || bounds.height() <= band) {
        painter.fillPath(shape, colour);
        return;
    }
    const int left = int(std::floor(bounds.left())) - 1;
    const int width = int(std::ceil(bounds.right())) + 1 - left;
    for (int top = int(std::floor(bounds.top())); top < bounds.bottom(); top += band) {
        painter.save();
        painter.setClipRect(QRect(left, top, width, band), Qt::IntersectClip);
        painter.fillPath(shape, colour);
        painter.restore();
    }
}

void drawInBands(QScrollBar &bar)
{
    bar.setStyle(banded());
}

void drawInBands(QToolBar &bar)
{
    bar.setStyle(banded());
}

} // namespace RasterBands
