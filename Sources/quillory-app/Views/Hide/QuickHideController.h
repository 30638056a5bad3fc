#pragma once

#include "Clock.h"
#include "Date.h"
#include "Model/QuickHide.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Defaults;
class Keys;
class PrivacyGate;
class TaskQueue;

namespace QuickHide {

// The property that marks a window as the tray item's own: put away while hidden, never
// brought back.
inline constexpr const char *menuBarExtra = "quillory.menuBarExtra";

// A framed Qt::Window, Qt::Dialog or Qt::Tool: what has a title bar here.
bool titled(const QWidget *window);
// A Qt::Tool window.
bool panel(const QWidget *window);

// The application's top-level widgets in the order their windows were made.
QList<QWidget *> windows();

// The kind of cover to show: the demo's --cover when given, else "hide.cover"; only
// "calculator", "blank" or "browser" are kept, anything else is "browser".
QString coverKind();

// The browser cover's window, which the library holding the web engine makes.
class BrowserCover {
public:
    virtual ~BrowserCover() = default;
    virtual QWidget *window() = 0;
    // Stops every page, the loading in the background and the browser's keys.
    virtual void shutDown() = 0;
    // Shows the tab at that place, from 0; a place outside the tabs changes nothing.
    virtual void select(int at) = 0;
};

// Makes the browser cover on a first page; null when no browser can run here, which shows the
// blank cover instead. A maker that throws a TextError (the engine could not be loaded) gets the
// blank cover with CoverView::browserFailed on it, and its message in the log.
using BrowserMaker = std::function<BrowserCover *(const QString &start)>;

// Puts every window of the application away behind a cover and brings them back only after
// the user is verified. One per process; main thread only.
class Controller : public QObject {
    Q_OBJECT
public:
    // A window put away, and whether it was minimised then.
    struct Stashed {
        QPointer<QWidget> window;
        bool minimised = false;
    };

    // What quick hide reads and changes beyond the windows.
    struct Parts {
        PrivacyGate &privacy;
        Keys &keys;
        TaskQueue &tasks;
        Defaults &defaults;
        // A demo run, the demo's --cover and whether it runs live.
        bool demo = false;
        std::optional<QString> cover;
        bool live = false;
        // What only the model keeps: whether it is hidden, whether it opens hidden, and the
        // problem line.
        std::function<bool()> hidden;
        std::function<void(bool)> setHidden;
        std::function<bool()> opensHidden;
        std::function<void(bool)> setOpensHidden;
        std::function<void(const QString &)> setProblem;
    };

    // Keeps the parts and the open-main action (replacing earlier ones), hides at once when the
    // model opened hidden, and installs the key monitor once.
    void install(const Parts &parts, std::function<void()> openMain);
    // Hides behind the cover; launching only for the hide at start.
    void hide(bool launching);
    // Hides when shown and enabled, or starts the verified reveal when hidden; whether it acted.
    bool toggle();
    // Verifies the user, then brings the windows back.
    QCoro::Task<> reveal();
    // Starts reveal as a task of the model.
    void startReveal();

    // The parts installed, while their model lives; null before and after.
    const Parts *parts() const;
    // Whether the installed model is hidden; no when none is installed.
    bool hidden() const;
    QWidget *cover() const { return coverWindow; }
    // The browser cover while it is shown.
    BrowserCover *browser() const { return coverWindow ? browserCover : nullptr; }
    void setBrowserMaker(BrowserMaker maker) { makeBrowser = std::move(maker); }
    const QList<Stashed> &stashed() const { return stash; }
    // Lets go of everything; the process ends or a test starts afresh.
    void reset();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch();
    void unwatch();
    void intruder();
    bool keyPressed(QKeyEvent *event);
    QWidget *makeCover(const QString &kind);
    // reference: the frame of the first window put away; inside: its size without the frame.
    void place(QWidget *cover, const std::optional<QRect> &reference, const std::optional<QSize> &inside);

    std::optional<Parts> installed;
    // Null once the installed parts' model has gone.
    QPointer<PrivacyGate> live;
    bool monitoring = false;
    QPointer<QWidget> coverWindow;
    BrowserCover *browserCover = nullptr;
    BrowserMaker makeBrowser;
    QList<Stashed> stash;
    std::function<void()> openMain;
    bool watching = false;
    bool revealing = false;
    std::optional<Date> quietUntil;
    std::optional<Clock::TimerId> sweep;
};

Controller &shared();

} // namespace QuickHide
