/*
 * Prepares the main window after launch as the launch options ask. The "hide" view hides the app
 * after a short wait; other launches go to the staging task, which acts only in a demo run with a
 * size or a scroll position. That task waits, finds the window, resizes it, waits again and then
 * scrolls, in this order because a new size changes how far the content can scroll.
 */
#include "Shell/MainStage.h"

#include "Model/LaunchOptions.h"
#include "Views/Hide/QuickHideController.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>

namespace {

constexpr double hideDelay = 1;
constexpr double stageDelay = 0.4;
constexpr double scrollDelay = 0.6;
constexpr int stageLeft = 40;

QWidget *mainOnScreen()
{
    for (QWidget *window : QuickHide::windows()) {
        if (window->isVisible() && QuickHide::titled(window) && !QuickHide::panel(window))
            return window;
    }
    return nullptr;
}

} // namespace

void MainStage::start(const LaunchOptions &options, TaskQueue &tasks)
{
    if (options.view == QLatin1String("hide")) {
        tasks.start([]() -> MainTask {
            // A cancelled wait still hides.
            co_await Tasks::sleep(hideDelay);
            QuickHide::shared().hide(false);
        });
        return;
    }
    // Options are held by reference across the waits, so they must outlive the task.
    tasks.start([&options] { return stageDemoWindow(options); });
}

MainTask MainStage::stageDemoWindow(const LaunchOptions &options)
{
    // scrollEnd wins over a given fraction and means 1, the very bottom.
    const std::optional<double> fraction = options.scrollEnd ? std::optional<double>(1) : options.scrollFraction;
    if (!options.demo || (!options.size && !fraction))
        co_return;
    co_await Tasks::sleep(stageDelay);
    // A guarded pointer, as the window may be destroyed during the second wait; it is checked
    // again after it.
    QPointer<QWidget> window = mainOnScreen();
    if (!window)
        co_return;
    if (options.size) {
        const QRect frame = window->geometry();
        window->setGeometry(stageLeft, frame.top(), int(options.size->width), int(options.size->height));
        if (!options.live) {
            // Changing the flags takes the window down; it goes up again behind the others.
            window->setWindowFlag(Qt::WindowTransparentForInput);
            window->show();
            window->lower();
        }
    }
    if (!fraction)
        co_return;
    co_await Tasks::sleep(scrollDelay);
    if (!window)
        co_return;
    // Picks the area with the most to scroll: maximums of 0, 300 and 120 pick the second, and a
    // fraction of 0.5 then sets 150.
    QAbstractScrollArea *picked = nullptr;
    int overflow = 0;
    for (QAbstractScrollArea *area : scrollers(window)) {
        const int its = area->verticalScrollBar()->maximum();
        if (!picked || its > overflow) {
            picked = area;
            overflow = its;
        }
    }
    if (!picked || overflow <= 0)
        co_return;
    // Scroll areas here grow downward: fraction 0 is the top.
    picked->verticalScrollBar()->setValue(int(*fraction * overflow + 0.5));
}

// Walks the widget tree depth first, each area before the ones inside it, so of equal areas the
// outer one is picked.
QList<QAbstractScrollArea *> MainStage::scrollers(QWidget *view)
{
    QList<QAbstractScrollArea *> found;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(view))
        found.append(area);
    for (QObject *child : view->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            found += scrollers(widget);
    }
    return found;
}
