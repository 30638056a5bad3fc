/*
 * Carries a scenario check from its opening wait to its exit status. A check awaits begin(),
 * reports through check(), info() and fail(), and finishes with end(), or earlier with stop() or
 * refuse(); these three print their lines and then go through leave(). The failure count, raised
 * by check() and fail(), decides the summary and the status in end(), while stop() and refuse()
 * bring their own status.
 */
#include "Checks/CheckRun.h"

#include "Checks/WindowFinder.h"
#include "Connectors/ClockSleep.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"

#include <QGuiApplication>
#include <QWindow>

#include <coroutine>

namespace {

// Awaited by a check that asked for the end: nothing resumes it.
struct Never {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<> CheckRun::begin()
{
    // The style's times are in milliseconds and ClockSleep takes seconds, so 2000 becomes 2.
    co_await ClockSleep(style.openingWait / 1000);
    switch (style.window) {
    case CheckStyle::WindowRule::none:
        co_return;
    case CheckStyle::WindowRule::putAway:
        putAway();
        co_return;
    case CheckStyle::WindowRule::putAwayWithPixel:
        putAway();
        keepPixel();
        co_return;
    case CheckStyle::WindowRule::required:
    case CheckStyle::WindowRule::optional:
        break;
    }
    // Reached for the required and optional rules alone. Under the others main stays null, so
    // window() gives null and hold() without a number prints nothing.
    main = WindowFinder::main();
    if (!main && style.window == CheckStyle::WindowRule::required)
        co_await stop(style.windowStop);
}

void CheckRun::putAway()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || WindowFinder::isPanel(window->type()))
            continue;
        // On the window itself: changing a shown widget's flags would hide it.
        window->setFlag(Qt::WindowTransparentForInput, true);
        window->lower();
    }
}

void CheckRun::keepPixel()
{
    pixel = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    // Closing it only hides it; the run keeps it until the process ends.
    pixel->setAttribute(Qt::WA_DeleteOnClose, false);
    pixel->setAttribute(Qt::WA_QuitOnClose, false);
    // Has to be set before show(), or showing the pixel could take the focus from the window in
    // use.
    pixel->setAttribute(Qt::WA_ShowWithoutActivating, true);
    pixel->setWindowOpacity(0);
    pixel->setGeometry(QRect(-20000, -20000, 1, 1));
    pixel->show();
    pixel->lower();
}

void CheckRun::check(const QString &name, bool ok, const QString &detail)
{
    if (!ok)
        ++failed;
    CheckOutput::line(style.line(ok, name, detail));
}

void CheckRun::info(const QString &text)
{
    CheckOutput::line(text);
}

void CheckRun::fail(const QString &text)
{
    ++failed;
    CheckOutput::line(text);
}

QCoro::Task<> CheckRun::stop(QString line)
{
    CheckOutput::line(line);
    co_await leave(1);
}

QCoro::Task<> CheckRun::refuse(QString line)
{
    CheckOutput::line(line);
    co_await leave(2);
}

QCoro::Task<> CheckRun::hold(QString label)
{
    // Without a main window (the Journal check's case) the hold is left out.
    const std::optional<int> number = WindowFinder::number(main);
    if (!number)
        co_return;
    co_await hold(std::move(label), *number);
}

QCoro::Task<> CheckRun::hold(QString label, int number)
{
    CheckOutput::line(QStringLiteral("    HOLD window ") + QString::number(number) +
                      (label.isEmpty() ? QString() : QLatin1Char(' ') + label));
    co_await ClockSleep(style.holdTime / 1000);
}

QCoro::Task<> CheckRun::settle(double milliseconds)
{
    co_await ClockSleep(milliseconds / 1000);
}

QCoro::Task<bool> CheckRun::poll(std::function<bool()> done, double every, int times)
{
    // There is no wait after the last look: 20 looks 50 ms apart wait 19 times, about 950 ms. With
    // times at 0 the answer is false and done() is not called.
    for (int looked = 1; looked <= times; ++looked) {
        if (done())
            co_return true;
        if (looked < times)
            co_await ClockSleep(every / 1000);
    }
    co_return false;
}

QCoro::Task<> CheckRun::activate(QPointer<QWidget> window)
{
    if (!window || window->isActiveWindow())
        co_return;
    window->activateWindow();
    // The window may be destroyed during the wait, so the lambda holds a QPointer, and a vanished
    // window ends the polling. The result is dropped: a window that stays inactive is no failure
    // here.
    co_await poll([window] { return !window || window->isActiveWindow(); }, 50, 20);
}

QCoro::Task<> CheckRun::end(QString after)
{
    if (const std::optional<QString> summary = style.summary(failed))
        CheckOutput::line(*summary);
    if (!after.isEmpty())
        CheckOutput::line(after);
    co_await leave(style.status(failed));
}

QCoro::Task<> CheckRun::leave(int status)
{
    // The end must be requested before the await below, since this coroutine does not run on after
    // it.
    CheckEnd::request(status);
    co_await Never{};
}
