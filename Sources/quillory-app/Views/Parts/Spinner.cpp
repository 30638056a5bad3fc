/*
 * Paints twelve spokes around the centre and turns them by moving the head one spoke on at each
 * tick of a timer. At 80 ms a tick, a full turn takes 960 ms. The show and hide events start and
 * stop the timer, so a hidden spinner asks for no repaints.
 */
#include "Views/Parts/Spinner.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/Motion.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int spokes = 12;
}

Spinner::Spinner(int side, QWidget *parent) : QWidget(parent), side(side), turn(new QTimer(this))
{
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(side, side);
    turn->setInterval(80);
    connect(turn, &QTimer::timeout, this, [this] {
        step = (step + 1) % spokes;
        update();
    });
}

QSize Spinner::sizeHint() const
{
    return {side, side};
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Asked at each showing: with motion off the timer stays stopped and the spokes stand at their
    // last step.
    if (Motion::on())
        turn->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    turn->stop();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    QPen pen(Color::secondary(palette()), std::max(1.2, side / 9.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The spoke `step` is the head; the others fade behind it.
        const int behind = (step - i + spokes) % spokes;
        QColor ink = Color::secondary(palette());
        // The head keeps its full alpha, and the spoke 11 behind it keeps 1 - 11/12 * 0.85, about
        // 0.22 of it.
        ink.setAlphaF(ink.alphaF() * (1.0 - behind / qreal(spokes) * 0.85));
        pen.setColor(ink);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / spokes);
        // The round cap reaches half the pen's width past the line's end, so the line stops that
        // much short of the edge.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + pen.widthF() / 2));
        painter.restore();
    }
}

#include "moc_Spinner.cpp"
