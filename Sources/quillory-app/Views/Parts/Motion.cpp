/*
 * Animates scrolling, fading and moving with property animations that are children of the widget
 * they act on. Each kind has its own object name, by which a later call finds the one still
 * running and replaces it or, in place, may let it go on. The animations delete themselves when
 * they stop. Where motion is off, the functions go straight to the end state.
 */
#include "Views/Parts/Motion.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWidget>

#include <functional>

bool Motion::on()
{
    // Read once and kept for the whole run, so the first call has to come after the application
    // object exists, when the platform name is known.
    static const bool moving = QGuiApplication::platformName() != QLatin1StringView("offscreen");
    return moving;
}

void Motion::scroll(QScrollBar &bar, int value, double seconds, QEasingCurve::Type curve)
{
    auto *running = bar.findChild<QPropertyAnimation *>(QStringLiteral("motionScroll"), Qt::FindDirectChildrenOnly);
    // Deleted even when the value is then set at once, as a running move would overwrite it at its
    // next step. A new move starts from where the old one had got to.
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

namespace {

// Runs the widget's opacity from `from` to `to` over `seconds`, replacing a fade still running
// on it; `done` runs once the end is reached, never for a fade that was replaced.
void fade(QWidget &widget, qreal from, qreal to, double seconds, std::function<void(QWidget &)> done)
{
    // The old animation goes before its effect does: setGraphicsEffect deletes the effect the
    // widget had. The new fade starts at `from`, not at the opacity reached so far.
    delete widget.findChild<QPropertyAnimation *>(QStringLiteral("motionFade"), Qt::FindDirectChildrenOnly);
    auto *effect = new QGraphicsOpacityEffect(&widget);
    effect->setOpacity(from);
    widget.setGraphicsEffect(effect);
    auto *run = new QPropertyAnimation(effect, "opacity", &widget);
    run->setObjectName(QStringLiteral("motionFade"));
    run->setDuration(int(seconds * 1000));
    run->setEasingCurve(QEasingCurve::OutCubic);
    run->setStartValue(from);
    run->setEndValue(to);
    QObject::connect(run, &QPropertyAnimation::finished, &widget, [target = QPointer<QWidget>(&widget), done = std::move(done)] {
        if (target)
            done(*target);
    });
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

void Motion::fadeIn(QWidget &widget, double seconds)
{
    if (!on() || seconds <= 0) {
        // A fade-out still running would hide the widget when it ends.
        delete widget.findChild<QPropertyAnimation *>(QStringLiteral("motionFade"), Qt::FindDirectChildrenOnly);
        widget.setGraphicsEffect(nullptr);
        return;
    }
    // The effect goes when done: a widget drawn through one paints more slowly.
    fade(widget, 0, 1, seconds, [](QWidget &shown) { shown.setGraphicsEffect(nullptr); });
}

void Motion::fadeOut(QWidget &widget, double seconds)
{
    if (!on() || seconds <= 0 || !widget.isVisible()) {
        delete widget.findChild<QPropertyAnimation *>(QStringLiteral("motionFade"), Qt::FindDirectChildrenOnly);
        widget.setGraphicsEffect(nullptr);
        // isVisible is also false while a parent is hidden; hiding explicitly keeps the widget
        // from appearing along with that parent later.
        widget.hide();
        return;
    }
    fade(widget, 1, 0, seconds, [](QWidget &faded) {
        // Hidden first, because without its effect the widget would be drawn at full opacity
        // again.
        faded.hide();
        faded.setGraphicsEffect(nullptr);
    });
}

void Motion::setShown(QWidget &widget, bool shown, double seconds)
{
    // A widget that is already shown fades in again from clear, so this is for a change of state.
    if (!shown)
        return fadeOut(widget, seconds);
    widget.show();
    fadeIn(widget, seconds);
}

void Motion::fadeAway(QWidget &widget, double seconds)
{
    if (!on() || seconds <= 0 || !widget.isVisible()) {
        // The widget may be gone when the call returns, so it must come from `new` and not be used
        // afterwards. After a fade deleteLater is used instead, as the animation that is still
        // signalling is a child of the widget.
        delete &widget;
        return;
    }
    fade(widget, 1, 0, seconds, [](QWidget &faded) { faded.deleteLater(); });
}

void Motion::place(QWidget &widget, const QRect &to, double seconds, QEasingCurve::Type curve)
{
    auto *running = widget.findChild<QPropertyAnimation *>(QStringLiteral("motionPlace"), Qt::FindDirectChildrenOnly);
    // Repeated calls with the same target leave the move alone; starting it over each time would
    // keep stretching its duration.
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
    // A replaced move has left the widget part of the way, and the new one goes on from there.
    move->setStartValue(widget.geometry());
    move->setEndValue(to);
    move->start(QAbstractAnimation::DeleteWhenStopped);
}
