#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs work once, right after a window's first paint, so that the first frame does not wait
// for it. A window that is not drawn within the limit (one hidden at once), or no window at
// all, holds the work back no longer than that.
class AfterFirstPaint : public QObject {
public:
    static constexpr int limitMs = 2000;

    // With no window the work runs as soon as the event loop turns.
    AfterFirstPaint(QWidget *window, std::function<void()> work, int limit = limitMs);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    QPointer<QWidget> window;
    std::function<void()> work;
    QTimer limit;
};
