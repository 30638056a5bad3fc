#include "Views/Parts/Panel.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/RasterBands.h"

#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

float fillOpacity(bool lit)
{
    return lit ? 0.085f : 0.045f;
}

float lineOpacity(bool lit)
{
    return lit ? 0.16f : 0.08f;
}

QColor primaryAt(const QPalette &palette, float opacity)
{
    return Color::withOpacity(Color::primary(palette), opacity);
}

// The border is a child above the content, so it is drawn over it; clicks go through it.
class Border final : public QWidget {
public:
    explicit Border(Panel *panel) : QWidget(panel), panel(panel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Panel::paintBorder(painter, QRectF(rect()), panel->radius(), panel->lit(), palette());
    }

private:
    Panel *panel;
};

} // namespace

Panel::Panel(QWidget *content, qreal radius, bool lit, QWidget *parent)
    : QWidget(parent), cornerRadius(radius), isLit(lit)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content);
    border = new Border(this);
    border->raise();
}

void Panel::setLit(bool lit)
{
    if (isLit == lit)
        return;
    isLit = lit;
    update();
    border->update();
}

namespace {

// The fill of a rounded rectangle, or its 1-point line on the inside edge.
void paintShape(QPainter &painter, const QRectF &rect, qreal radius, const QColor &colour, bool line)
{
    QPainterPath path;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (line) {
        // The path runs half a line inside the shape.
        const qreal inset = std::max<qreal>(0, radius - 0.5);
        path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), inset, inset);
        painter.setPen(QPen(colour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    } else {
        path.addRoundedRect(rect, radius, radius);
        painter.fillPath(path, colour);
    }
    painter.restore();
}

// The picture of a look's corners and edges, `side` pixels square, kept in the pixmap cache.
// A panel is drawn again on every key typed into a field on it, so each look finds its picture
// by the cache's own key rather than by a text made for the look each time.
QPixmap cornerPicture(qreal radius, qreal inset, const QColor &colour, bool line, int side)
{
    struct Look {
        qreal radius;
        qreal inset;
        QRgba64 colour;
        bool line;
        QPixmapCache::Key key;
    };
    static std::vector<Look> looks;
    const QRgba64 rgba = colour.rgba64();
    auto look = std::find_if(looks.begin(), looks.end(), [&](const Look &each) {
        return each.radius == radius && each.inset == inset && each.colour == rgba && each.line == line;
    });
    QPixmap picture;
    if (look != looks.end() && QPixmapCache::find(look->key, &picture))
        return picture;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter drawing(&image);
    paintShape(drawing, QRectF(0, 0, side, side).adjusted(inset, inset, -inset, -inset), radius, colour, line);
    drawing.end();
    picture = QPixmap::fromImage(image);
    const QPixmapCache::Key key = QPixmapCache::insert(picture);
    if (look != looks.end()) {
        look->key = key;
    } else {
        // A handful of looks in all: the panels' radii in the two appearances, lit and not.
        if (looks.size() >= 64)
            looks.clear();
        looks.push_back(Look{radius, inset, rgba, line, key});
    }
    return picture;
}

// A panel is mostly straight edges and plain inside, which the raster engine fills many times
// faster as rectangles than as one antialiased path of the panel's size. So a rectangle on the
// pixel grid, or half a pixel inside it, is drawn in nine pieces: the corners from a small
// picture of the same shape, kept per look, the edges as that picture's middle row or column
// stretched, the inside plain. Any other rectangle, or a painter that scales, takes the path.
void paintPanelShape(QPainter &painter, const QRectF &rect, qreal radius, const QColor &colour, bool line)
{
    const qreal inset = QRectF(rect.toRect()) == rect ? 0 : 0.5;
    const QRectF cells = rect.adjusted(-inset, -inset, inset, inset);
    const QRect grid = cells.toRect();
    const QTransform &device = painter.deviceTransform();
    const int corner = int(std::ceil(radius + inset)) + 1;
    const bool onGrid = QRectF(grid) == cells && device.type() <= QTransform::TxTranslate && device.dx() == std::round(device.dx()) &&
                        device.dy() == std::round(device.dy());
    if (!onGrid || radius <= 0 || grid.width() < 2 * corner + 1 || grid.height() < 2 * corner + 1) {
        paintShape(painter, rect, radius, colour, line);
        return;
    }
    const int left = grid.left(), top = grid.top(), right = grid.left() + grid.width() - corner,
              bottom = grid.top() + grid.height() - corner;
    const int across = grid.width() - 2 * corner, down = grid.height() - 2 * corner;
    const int far = corner + 1;
    const QRect inside(left + corner, top + corner, across, down);
    if (!line)
        RasterBands::fill(painter, inside, colour);
    // The corners and edges, each where it is in the picture. A part drawn again that lies
    // inside them (a key typed into a field well inside the panel) does not look the picture up.
    const struct {
        QRect to;
        QRect from;
    } pieces[] = {
        {QRect(left, top, corner, corner), QRect(0, 0, corner, corner)},
        {QRect(right, top, corner, corner), QRect(far, 0, corner, corner)},
        {QRect(left, bottom, corner, corner), QRect(0, far, corner, corner)},
        {QRect(right, bottom, corner, corner), QRect(far, far, corner, corner)},
        {QRect(left + corner, top, across, corner), QRect(corner, 0, 1, corner)},
        {QRect(left + corner, bottom, across, corner), QRect(corner, far, 1, corner)},
        {QRect(left, top + corner, corner, down), QRect(0, corner, corner, 1)},
        {QRect(right, top + corner, corner, down), QRect(far, corner, corner, 1)},
    };
    const QRect shown = RasterBands::painted(painter, grid);
    if (std::none_of(std::begin(pieces), std::end(pieces), [&](const auto &piece) { return shown.intersects(piece.to); }))
        return;
    const QPixmap picture = cornerPicture(radius, inset, colour, line, 2 * corner + 1);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const auto &piece : pieces) {
        // Only the part being drawn again, from its place in the picture: along an edge the
        // picture's one row or column stretches, across it each pixel is its own.
        const QRect to = piece.to & shown;
        if (to.isEmpty())
            continue;
        QRect from = piece.from;
        if (from.width() == piece.to.width())
            from = QRect(from.left() + to.left() - piece.to.left(), from.top(), to.width(), from.height());
        if (from.height() == piece.to.height())
            from = QRect(from.left(), from.top() + to.top() - piece.to.top(), from.width(), to.height());
        painter.drawPixmap(to, picture, from);
    }
    painter.restore();
}

} // namespace

void Panel::paintFill(QPainter &painter, const QRectF &rect, qreal radius, bool lit, const QPalette &palette)
{
    paintPanelShape(painter, rect, radius, primaryAt(palette, fillOpacity(lit)), false);
}

void Panel::paintBorder(QPainter &painter, const QRectF &rect, qreal radius, bool lit, const QPalette &palette)
{
    paintPanelShape(painter, rect, radius, primaryAt(palette, lineOpacity(lit)), true);
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFill(painter, QRectF(rect()), cornerRadius, isLit, palette());
}

void Panel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    border->setGeometry(rect());
    border->raise();
}

#include "moc_Panel.cpp"
