/*
 * Draws a short row of overlapping app icons, either as a widget or straight into a painter the
 * caller supplies. The constructor cuts the ids to the limit and fixes the widget's size from
 * width(); paintEvent then hands the kept ids to the static paint, which uses the same limit and
 * step, so the measured and painted widths agree.
 */
#include "Views/Parts/IconStack.h"

#include "Views/Parts/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qsizetype most = 3;
constexpr qreal overlap = 0.4;

} // namespace

IconStack::IconStack(QStringList ids, qreal size, QWidget *parent) : QWidget(parent), shown(ids.mid(0, most)), edge(size)
{
    setFixedSize(sizeHint());
}

qreal IconStack::width(qsizetype count, qreal size)
{
    const qsizetype n = std::min(count, most);
    // Three icons of 20 give 20 + 2 * 20 * 0.6 = 44. Without the zero case an empty list would
    // come out 20 - 12 = 8 wide.
    return n == 0 ? 0 : size + qreal(n - 1) * size * (1 - overlap);
}

QSize IconStack::sizeHint() const
{
    return QSize(int(std::ceil(width(shown.size(), edge))), int(std::ceil(edge)));
}

void IconStack::paint(QPainter &painter, QPointF origin, const QStringList &ids, qreal size, const QPalette &palette)
{
    const qsizetype n = std::min(ids.size(), most);
    // The last drawn first, so the first lies on top.
    for (qsizetype k = n - 1; k >= 0; --k) {
        const QRectF square(origin.x() + qreal(k) * size * (1 - overlap), origin.y(), size, size);
        if (k > 0) {
            QPainterPath shadow;
            shadow.addRoundedRect(square.translated(-0.5, 0).adjusted(-1, -1, 1, 1), size * 0.25, size * 0.25);
            painter.fillPath(shadow, QColor(0, 0, 0, 56));
        }
        AppIcon::paint(painter, square, ids.at(k), palette);
    }
}

void IconStack::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QPointF(0, (height() - edge) / 2), shown, edge, palette());
}

#include "moc_IconStack.cpp"
