#include "Views/Parts/Motion.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWidget>

bool Motion::on()
{
    static const bool moving = QGuiApplication::platformName() != QLatin1StringView("offscreen");
    return moving;
}

void Motion::scroll(QScrollBar &bar, int value, double seconds, QEasingCurve::Type curve)
{
    auto *running = bar.findChild<QPropertyAnimation *>(QStringLiteral("motionScroll"), Qt::FindDirectChildrenOnly);
    delete running;
    if (!on() || seconds <= 0) {
        bar.setValue(value);
        return;
    }
    auto *move = new QPropertyAnimation(&bar, "value", &bar);
    move->setObjectName(QStringLiteral("motionScroll"));
    move->setDuration(int(seconds * 1000));
    move->setEasingCurve(curve);
    move->setStartValue(bar.value());
    move->setEndValue(value);
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void Motion::fadeIn(QWidget &widget, double seconds)
{
    if (!on() || seconds <= 0)
        return;
    auto *effect = new QGraphicsOpacityEffect(&widget);
    effect->setOpacity(0);
    widget.setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", &widget);
    fade->setDuration(int(seconds * 1000));
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The effect goes when done: a widget drawn through one paints more slowly.
    QObject::connect(fade, &QPropertyAnimation::finished, &widget, [target = QPointer<QWidget>(&widget)] {
        if (target)
            target->setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void Motion::place(QWidget &widget, const QRect &to, double seconds, QEasingCurve::Type curve)
{
    auto *running = widget.findChild<QPropertyAnimation *>(QStringLiteral("motionPlace"), Qt::FindDirectChildrenOnly);
    if (running && running->endValue().toRect() == to)
        return;
    delete running;
    if (!on() || seconds <= 0 || !widget.isVisible()) {
        widget.setGeometry(to);
        return;
    }
    auto *move = new QPropertyAnimation(&widget, "geometry", &widget);
    move->setObjectName(QStringLiteral("motionPlace"));
    move->setDuration(int(seconds * 1000));
    move->setEasingCurve(curve);
    move->setStartValue(widget.geometry());
    move->setEndValue(to);
    move->start(QAbstractAnimation::DeleteWhenStopped);
}
