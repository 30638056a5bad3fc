#pragma once

#include "Views/Hide/QuickHideController.h"

#include <QObject>
#include <QRect>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class DemoState;
class QSystemTrayIcon;
class TaskQueue;
struct LaunchOptions;

// The application's tray item: present exactly while the application is not quick-hidden,
// where the desktop hosts tray items. Its start task runs at start and again after every
// reveal, with or without a tray.
class TrayItem : public QObject {
    Q_OBJECT
public:
    static constexpr double mainDelay = 0.9;

    // openMain opens "main" (and asks for the reveal while hidden); a click on the item toggles
    // the panel next to it, given where the item is when that is known.
    using Toggle = std::function<void(const std::optional<QRect> &anchor)>;
    // The report of a first-run check set up for the run, once "main" has come up.
    using FirstRun = std::function<QCoro::Task<>()>;
    // What the item reads of the run: its options, its tasks, the demo's state for the update
    // test, and quick hide's parts, whose `hidden` the item follows.
    struct Parts {
        const LaunchOptions &options;
        TaskQueue &tasks;
        const DemoState &demo;
        QuickHide::Controller::Parts hide;
        // Calls `changed` on each change of whether the model is hidden, while `context` lives.
        std::function<void(QObject *context, std::function<void()> changed)> onHidden;
    };
    TrayItem(Parts parts, std::function<void()> openMain, std::function<void()> activate, Toggle toggle, FirstRun firstRun, QObject *parent);
    ~TrayItem() override;

    // Whether the item is in the tray now.
    bool shown() const;
    // Where the item is: its own frame where the tray tells it, else the point the tray host's
    // activation carried, else on X11 the pointer, which has just clicked it; none where none of
    // these is known.
    std::optional<QRect> anchor() const;

private:
    void follow();
    void startTask();

    const Parts parts;
    std::function<void()> openMain;
    std::function<void()> activate;
    Toggle toggle;
    FirstRun firstRun;
    QSystemTrayIcon *icon;
};
