/*
 * Answers how long the user has been idle, from the X server when it can and otherwise from an
 * event filter on the application. seconds() asks serverIdle() first and falls back to a single
 * shared watcher, whose last press eventFilter keeps up to date and since() measures against the
 * clock.
 */
#include "InputIdle.h"

#include "Clock.h"
#include "SystemLibrary.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QMouseEvent>
#include <QPointer>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

// Xlib names event types with macros that clash with QEvent's enumerators.
#undef KeyPress

namespace {

// The screen saver extension's library is opened with the first idle time asked of the server.
struct ScreenSaverFunctions {
    SystemLibrary library{QUILLORY_XSS_LIBRARY};
    SYSTEM_FUNCTION(XScreenSaverQueryExtension);
    SYSTEM_FUNCTION(XScreenSaverAllocInfo);
    SYSTEM_FUNCTION(XScreenSaverQueryInfo);
    SYSTEM_FUNCTION(XFree);
};

QPointer<InputIdle> &watcher()
{
    // The watcher is a child of the application object and dies with it; the QPointer then turns
    // null instead of dangling.
    static QPointer<InputIdle> one;
    return one;
}

} // namespace

void InputIdle::follow()
{
    if (watcher() || !QCoreApplication::instance())
        return;
    watcher() = new InputIdle(QCoreApplication::instance());
}

double InputIdle::seconds()
{
    if (const std::optional<double> server = serverIdle())
        return *server;
    // Watching may start only here, in which case the first answer is about zero. Without an
    // application object there is no watcher and the answer is 0.
    follow();
    return watcher() ? watcher()->since() : 0;
}

InputIdle::InputIdle(QObject *parent) : QObject(parent), last(Clock::current().now())
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool InputIdle::counts(const QEvent &event)
{
    if (!event.spontaneous())
        return false;
    if (event.type() == QEvent::KeyPress)
        return true;
    return event.type() == QEvent::MouseButtonPress && static_cast<const QMouseEvent &>(event).button() == Qt::LeftButton;
}

double InputIdle::since() const
{
    return Clock::current().now().since(last);
}

bool InputIdle::eventFilter(QObject *watched, QEvent *event)
{
    // Runs ahead of the receiver for the application's events and only notes the time; the base
    // class answers false, so the event goes on as usual.
    if (counts(*event))
        last = Clock::current().now();
    return QObject::eventFilter(watched, event);
}

std::optional<double> InputIdle::serverIdle()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    // Each step depends on the one before; off X11 the display is null and the library is not even
    // asked for.
    const auto *functions = display ? systemFunctions<ScreenSaverFunctions>("idle time") : nullptr;
    if (!functions)
        return std::nullopt;
    int eventBase = 0;
    int errorBase = 0;
    if (!functions->XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        return std::nullopt;
    XScreenSaverInfo *info = functions->XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<double> idle;
    // The server counts in milliseconds: 2500 becomes 2.5. A failed query leaves idle empty, and
    // info is freed either way.
    if (functions->XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        idle = double(info->idle) / 1000;
    functions->XFree(info);
    return idle;
}
