#include "Shell/AfterFirstPaint.h"

#include <QEvent>

AfterFirstPaint::AfterFirstPaint(QWidget *window, std::function<void()> work, int limit)
    : window(window), work(std::move(work))
{
    this->limit.setSingleShot(true);
    connect(&this->limit, &QTimer::timeout, this, &AfterFirstPaint::run);
    if (window) {
        window->installEventFilter(this);
        this->limit.start(limit);
    } else {
        this->limit.start(0);
    }
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    // Queued behind the paint, so the frame is on screen before the work starts.
    if (watched == window && event->type() == QEvent::Paint) {
        window->removeEventFilter(this);
        limit.start(0);
    }
    return false;
}

void AfterFirstPaint::run()
{
    if (!work)
        return;
    if (window)
        window->removeEventFilter(this);
    // Taken out first: the work runs once even when it turns the event loop.
    const std::function<void()> once = std::exchange(work, nullptr);
    once();
}
