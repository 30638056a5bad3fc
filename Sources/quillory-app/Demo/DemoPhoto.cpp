/*
 * Turns a name into a small landscape without any image file. The name is hashed to a code, the
 * code's remainders pick a size, a palette and a sun place, and those picks are all that a photo
 * stores. Lookups share one process-wide cache that takes no lock. Rendering to an image is the
 * same painting on a fresh canvas.
 */
#include "Demo/DemoPhoto.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <map>
#include <memory>

namespace {

// The constructor's modulus 5 is the length of this table, as its 7 is that of the palettes, so
// they change together.
constexpr QSize sizes[]{{300, 400}, {400, 225}, {300, 300}, {225, 400}, {400, 300}};

// One fixed value for each named colour of the palettes.
namespace Colour {
const QColor teal(48, 176, 199);
const QColor blue(0, 122, 255);
const QColor green(52, 199, 89);
const QColor yellow(255, 204, 0);
const QColor orange(255, 149, 0);
const QColor pink(255, 45, 85);
const QColor brown(162, 132, 94);
const QColor indigo(88, 86, 214);
const QColor purple(175, 82, 222);
const QColor cyan(50, 173, 230);
const QColor mint(0, 199, 190);
const QColor red(255, 59, 48);
const QColor gray(142, 142, 147);
const QColor lightGrey = QColor::fromRgbF(0.85f, 0.85f, 0.85f);
const QColor darkGray = QColor::fromRgbF(1 / 3.0f, 1 / 3.0f, 1 / 3.0f);
const QColor white(255, 255, 255);
} // namespace Colour

struct Palette {
    QColor skyStart, skyEnd, land, sun;
};

const Palette &paletteAt(int index)
{
    using namespace Colour;
    static const Palette palettes[]{
        {teal, blue, green, yellow},     {orange, pink, brown, yellow},  {indigo, purple, teal, white}, {cyan, mint, green, orange},
        {yellow, orange, red, white},    {lightGrey, gray, darkGray, yellow}, {pink, purple, indigo, yellow},
    };
    return palettes[index];
}

// The land colour a quarter of the way to black.
QColor shaded(const QColor &colour)
{
    return QColor::fromRgbF(colour.redF() * 0.75f, colour.greenF() * 0.75f, colour.blueF() * 0.75f, colour.alphaF());
}

// Heights are fractions of h, measured up from the bottom edge: the ridge leaves the left side at
// left, is pulled towards rise and meets the right side at right.
QPainterPath hill(double w, double h, double left, double right, double rise)
{
    QPainterPath path(QPointF(0, 0));
    path.lineTo(0, left * h);
    path.cubicTo(0.35 * w, rise * h, 0.6 * w, 0.1 * h, w, right * h);
    path.lineTo(w, 0);
    path.closeSubpath();
    return path;
}

} // namespace

std::uint32_t DemoPhoto::code(const QString &name)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (const char32_t u : name.toUcs4())
        h = (h ^ u) * 1099511628211ULL;
    const std::uint64_t x = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ULL;
    return std::uint32_t(((x >> 32) ^ x) & 0x7FFFFFFFULL);
}

// The divisions make the picks separate digits of the code. Code 123 gives size 3 (225 by 400),
// palette 24 % 7 = 3 and sun place 3 % 6 = 3; codes 210 apart look the same.
DemoPhoto::DemoPhoto(std::uint32_t code)
    : pointSize(sizes[code % 5]), paletteIndex(int((code / 5) % 7)), sunPlace(int((code / 35) % 6))
{
}

const DemoPhoto &DemoPhoto::image(const QString &name)
{
    // Entries are never removed and never move, so a reference stays good for the process.
    static std::map<QString, std::unique_ptr<const DemoPhoto>> cache;
    auto found = cache.find(name);
    if (found == cache.end())
        found = cache.emplace(name, std::unique_ptr<const DemoPhoto>(new DemoPhoto(code(name)))).first;
    return *found->second;
}

void DemoPhoto::paint(QPainter &painter, const QRectF &rect) const
{
    const Palette &colours = paletteAt(paletteIndex);
    const double w = rect.width(), h = rect.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Drawn from the lower-left corner with y growing upwards.
    painter.translate(rect.left(), rect.bottom());
    painter.scale(1, -1);

    // With y pointing up, stop 0 is the bottom edge, so skyStart colours the horizon and skyEnd
    // the top.
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, colours.skyStart);
    sky.setColorAt(1, colours.skyEnd);
    painter.fillRect(QRectF(0, 0, w, h), sky);

    QColor sun = colours.sun;
    sun.setAlphaF(0.9f);
    const double d = 0.16 * std::min(w, h);
    painter.setBrush(sun);
    // Place 5 starts at 0.12 + 0.65 = 0.77 of the width and the disc is at most 0.16 of it, so the
    // sun stays inside.
    painter.drawEllipse(QRectF(w * (0.12 + 0.13 * sunPlace), 0.66 * h, d, d));

    // The shaded hill goes first, so that the lighter one lies in front of it.
    painter.fillPath(hill(w, h, 0.38, 0.22, 0.62), shaded(colours.land));
    painter.fillPath(hill(w, h, 0.26, 0.28, 0.42), colours.land);
    painter.restore();
}

QImage DemoPhoto::render() const
{
    QImage image(pointSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(pointSize)));
    return image;
}
