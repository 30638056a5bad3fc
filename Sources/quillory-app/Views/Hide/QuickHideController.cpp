/*
 * Puts the application's windows behind a cover and restores them once the user is verified.
 * hide() stashes the titled windows, marks the model hidden and shows the cover; from then on a
 * timer and an event filter run intruder(), which puts away windows that appear and may ask for
 * the user. reveal() awaits the answer, then removes the cover and shows the stash. They reach the
 * model through parts(), which turns null once its privacy gate is gone. install() must come
 * first, as the others do nothing without parts.
 */
#include "Views/Hide/QuickHideController.h"

#include "MainTask.h"
#include "Model/KeyInput.h"
#include "Model/Keys.h"
#include "Model/PrivacyGate.h"
#include "TaskQueue.h"
#include "TextError.h"
#include "UserAuth.h"
#include "Views/Hide/CoverView.h"
#include "Views/Hide/Honeycomb.h"
#include "Views/Parts/UpdateControl.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// For this many seconds after a hide at launch, windows that appear are put away without asking
// for the user.
constexpr double quietPeriod = 3;
constexpr double sweepInterval = 0.25;
// When the cover's content has settled, its focus frames are taken once more.
constexpr double coverSettle = 0.4;
const QSize browserSize(1100, 760);

bool extra(const QWidget *window)
{
    return window->property(QuickHide::menuBarExtra).toBool();
}

// Minimised windows stay visible here, as the taskbar lists them with their titles.
bool onScreen(const QWidget *window)
{
    return window->isVisible();
}

} // namespace

bool QuickHide::titled(const QWidget *window)
{
    if (!window->isWindow() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    // Compared whole, not by flag: popups and tooltips carry the Qt::Window bit too and would pass
    // a flag test.
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

bool QuickHide::panel(const QWidget *window)
{
    return window->windowType() == Qt::Tool;
}

QList<QWidget *> QuickHide::windows()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    QList<QWidget *> ordered;
    // Qt lists the newest window first.
    const QWindowList all = QGuiApplication::allWindows();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        QWindow *window = *it;
        for (QWidget *widget : widgets) {
            // A window that belongs to no top-level widget matches nothing and is left out.
            if (widget->windowHandle() == window) {
                ordered.append(widget);
                break;
            }
        }
    }
    // Widgets never shown have no window yet; they cannot be on screen.
    return ordered;
}

QString QuickHide::coverKind()
{
    const Controller::Parts *parts = shared().parts();
    std::optional<QString> kind;
    if (parts && parts->demo && parts->cover)
        kind = parts->cover;
    else
        kind = (parts ? QuickHide::Settings(parts->defaults) : QuickHide::Settings::standard()).cover();
    const QString word = kind.value_or(QString());
    if (word == QLatin1String("calculator") || word == QLatin1String("blank") || word == QLatin1String("browser"))
        return word;
    return QStringLiteral("browser");
}

QuickHide::Controller &QuickHide::shared()
{
    // Never deleted, so no destructor runs at exit after the application object has gone.
    static Controller *controller = new Controller;
    return *controller;
}

const QuickHide::Controller::Parts *QuickHide::Controller::parts() const
{
    // The parts hold references, which dangle once the model dies. The guarded pointer to its gate
    // turns null then, so it is tested before they are handed out.
    return live && installed ? &*installed : nullptr;
}

bool QuickHide::Controller::hidden() const
{
    const Parts *model = parts();
    return model && model->hidden();
}

void QuickHide::Controller::install(const Parts &parts, std::function<void()> open)
{
    // Parts has reference members and can't be assigned, so the old value is destroyed and a new
    // one built in place.
    installed.emplace(parts);
    live = &parts.privacy;
    openMain = std::move(open);
    // Comes after the parts are stored, because hide() reads them through parts().
    if (parts.opensHidden() && !parts.hidden())
        hide(true);
    if (!monitoring) {
        // reset() leaves both the filter and this flag in place, so a later install adds no second
        // filter.
        monitoring = true;
        qApp->installEventFilter(this);
    }
}

void QuickHide::Controller::hide(bool launching)
{
    const Parts *model = parts();
    // A second hide would clear the stash and lose the windows already put away.
    if (!model || model->hidden())
        return;
    // Without a way to verify the user a hide could never be lifted.
    if (!model->demo && !UserAuth::current().canEvaluate()) {
        model->setProblem(QStringLiteral("Quick hide needs a way to verify it's you, and none is available here, so Quillory stays shown."));
        return;
    }
    if (!model->demo)
        QuickHide::Settings(model->defaults).rememberHidden(true);
    if (launching)
        quietUntil = Clock::current().now().adding(quietPeriod);
    model->privacy.relockNow();

    stash.clear();
    std::optional<QRect> reference;
    std::optional<QSize> inside;
    // Windows are only recorded in this pass and hidden in the next, except the tray item's own,
    // which are hidden here and not stashed.
    for (QWidget *window : windows()) {
        if (window == coverWindow || !onScreen(window))
            continue;
        if (extra(window)) {
            window->hide();
            continue;
        }
        if (!titled(window))
            continue;
        stash.append({window, window->isMinimized()});
        // The earliest made window that isn't a tool panel sets the cover's place. With only
        // panels open there is no reference, and place() centres the cover on the primary screen.
        if (!reference && !panel(window)) {
            reference = window->frameGeometry();
            inside = window->size();
        }
    }
    for (const Stashed &entry : std::as_const(stash))
        entry.window->hide();

    model->setHidden(true);

    const QString kind = coverKind();
    QWidget *cover = makeCover(kind);
    place(cover, reference, inside);
    // Set before the cover shows: the event filter and intruder() tell the cover from an intruder
    // by this pointer.
    coverWindow = cover;
    const bool quiet = model->demo && !model->live;
    if (quiet) {
        // A demo that isn't live keeps its cover at the back and lets input through. The flag goes
        // on before show(), since changing window flags hides a visible window.
        cover->setWindowFlag(Qt::WindowTransparentForInput);
        cover->show();
        // At launch with another application in front, the cover must not take the focus from it.
        cover->lower();
    } else if (launching && QGuiApplication::applicationState() != Qt::ApplicationActive) {
        cover->show();
        cover->lower();
    } else {
        cover->show();
        cover->raise();
        cover->activateWindow();
    }
    // A cover shows no focus frame, also on controls its content makes later.
    Honeycomb::noFocusRings(cover);
    Clock::current().after(coverSettle, cover, [cover] { Honeycomb::noFocusRings(cover); });
    watch();
}

// Tries the browser first and falls back to a CoverView. A missing maker or a null result gives a
// plain blank cover, a TextError one with the problem line. The kind is still "browser" then,
// which CoverView treats as blank like any word but "calculator".
QWidget *QuickHide::Controller::makeCover(const QString &kind)
{
    // place() tells a browser cover from the others by this pointer, so one from an earlier hide
    // must not linger when this call falls back.
    browserCover = nullptr;
    QString problem;
    if (kind == QLatin1String("browser") && makeBrowser) {
        try {
            if (BrowserCover *browser = makeBrowser(QuickHide::Settings(installed->defaults).startPage())) {
                browserCover = browser;
                QWidget *cover = browser->window();
                // Closing then only hides the window, which lets intruder() show it again.
                cover->setAttribute(Qt::WA_DeleteOnClose, false);
                cover->setWindowIcon(QIcon::fromTheme(QStringLiteral("web-browser")));
                cover->resize(browserSize);
                return cover;
            }
        } catch (const TextError &error) {
            // The cover says only that the browser failed: the reason names our files.
            qWarning("quick hide: the browser cover cannot be shown: %s", error.what());
            problem = CoverView::browserFailed;
        }
    }
    auto *cover = new CoverView(kind, problem);
    cover->setAttribute(Qt::WA_DeleteOnClose, false);
    // A neutral icon, so the taskbar shows nothing of ours.
    cover->setWindowIcon(QIcon::fromTheme(QStringLiteral("accessories-calculator")));
    if (kind == QLatin1String("calculator")) {
        cover->setWindowTitle(QStringLiteral("Calculator"));
        cover->adjustSize();
        cover->setFixedSize(cover->sizeHint());
    } else {
        cover->setWindowTitle(QString());
        // The page itself is 720 by 480, under the strip.
        cover->resize(720, 480 + cover->sizeHint().height());
    }
    return cover;
}

void QuickHide::Controller::place(QWidget *cover, const std::optional<QRect> &reference, const std::optional<QSize> &inside)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (browserCover && reference) {
        // The same decorations around the same inside give exactly the same frame.
        cover->move(reference->topLeft());
        cover->resize(inside.value_or(reference->size()));
        return;
    }
    if (!reference) {
        if (primary)
            cover->move(primary->availableGeometry().center() - QPoint(cover->width() / 2, cover->height() / 2));
        return;
    }
    // The cover is framed as the window was: its frame, not its inside, goes on the window's centre.
    const QSize decoration = inside ? reference->size() - *inside : QSize(0, 0);
    QRect frame(QPoint(), cover->size() + decoration);
    frame.moveCenter(reference->center());
    QScreen *screen = primary;
    // The first screen the old window touches wins, even if more of it lies on another; the
    // primary one serves when none does.
    for (QScreen *candidate : QGuiApplication::screens()) {
        if (candidate->geometry().intersects(*reference)) {
            screen = candidate;
            break;
        }
    }
    if (screen) {
        const QRect area = screen->geometry();
        // Left and top are corrected last, so a frame too big for the screen keeps its top left
        // corner in view. A frame 1200 high on a screen of 1080 is first moved to a top of -120,
        // then back to 0.
        if (frame.right() > area.right())
            frame.moveRight(area.right());
        if (frame.bottom() > area.bottom())
            frame.moveBottom(area.bottom());
        if (frame.left() < area.left())
            frame.moveLeft(area.left());
        if (frame.top() < area.top())
            frame.moveTop(area.top());
    }
    cover->move(frame.topLeft());
}

bool QuickHide::Controller::toggle()
{
    const Parts *model = parts();
    if (!model)
        return false;
    // Tested before the setting, so a hidden application can be revealed even when quick hide is
    // switched off.
    if (model->hidden()) {
        startReveal();
        return true;
    }
    if (!QuickHide::Settings(model->defaults).enabled())
        return false;
    hide(false);
    return true;
}

void QuickHide::Controller::startReveal()
{
    const Parts *model = parts();
    if (!model)
        return;
    model->tasks.start([this]() -> MainTask {
        QCoro::Task<> revealing = reveal();
        co_await std::move(revealing);
    });
}

QCoro::Task<> QuickHide::Controller::reveal()
{
    // The button, the key and each sweep can all start a reveal; the flag keeps it to one question
    // at a time.
    if (!parts() || !parts()->hidden() || revealing)
        co_return;
    revealing = true;
    QCoro::Task<bool> asking = parts()->privacy.verify(QStringLiteral("show Quillory"));
    const bool verified = co_await asking;
    // Cleared before the answer is looked at, so a refused question can be asked again.
    revealing = false;
    // Fetched again, as the model may have gone or been replaced during the wait.
    const Parts *model = parts();
    if (!verified || !model || !model->hidden())
        co_return;
    // With watching off, the Show events of the returning windows queue no sweep, and a sweep
    // already queued ends at its hidden check.
    unwatch();
    // browser() is null once the cover's window has gone, so only a browser whose window still
    // exists is shut down, and before that window closes.
    if (browser())
        browserCover->shutDown();
    browserCover = nullptr;
    if (coverWindow) {
        coverWindow->close();
        coverWindow->deleteLater();
        coverWindow = nullptr;
    }
    if (!model->demo)
        QuickHide::Settings(model->defaults).rememberHidden(false);
    quietUntil.reset();
    model->setOpensHidden(false);
    model->setHidden(false);
    const QList<Stashed> back = stash;
    stash.clear();
    // Nothing was stashed, as when the application hid at launch before any window was up, so the
    // main window is opened instead.
    if (back.isEmpty()) {
        if (openMain)
            openMain();
    }
    for (const Stashed &entry : back) {
        // The window was destroyed while it was away.
        if (!entry.window)
            continue;
        if (entry.minimised) {
            entry.window->showMinimized();
        } else if (model->demo) {
            entry.window->show();
            entry.window->lower();
        } else {
            // Windows are raised in stash order, so the last one ends up on top and active.
            entry.window->show();
            entry.window->raise();
            entry.window->activateWindow();
        }
    }
    if (UpdateControl *updates = UpdateControl::current())
        updates->revealed();
}

void QuickHide::Controller::watch()
{
    watching = true;
    // Watching again replaces the old timer, so two never run side by side.
    if (sweep)
        Clock::current().cancel(*sweep);
    sweep = Clock::current().every(sweepInterval, this, [this] { intruder(); });
}

void QuickHide::Controller::unwatch()
{
    watching = false;
    if (sweep)
        Clock::current().cancel(*sweep);
    sweep.reset();
}

void QuickHide::Controller::intruder()
{
    const Parts *model = parts();
    if (!model || !model->hidden())
        return;
    // A cover closed while hidden comes back: the application stays covered.
    if (coverWindow && !coverWindow->isVisible())
        coverWindow->show();
    QList<QWidget *> intruders;
    for (QWidget *window : windows()) {
        if (window == coverWindow || !onScreen(window))
            continue;
        // The reveal's own question stays up: put away, it could never be answered.
        if (revealing && window->property(UserAuth::windowProperty).toBool())
            continue;
        // Popups, tooltips and frameless windows are left alone unless they belong to the tray
        // item.
        if (titled(window) || extra(window))
            intruders.append(window);
    }
    if (intruders.isEmpty())
        return;
    for (QWidget *window : std::as_const(intruders)) {
        const bool minimised = window->isMinimized();
        window->hide();
        // A stashed window that showed itself again is not added twice, which also keeps the
        // minimised state first noted for it.
        const bool known = std::any_of(stash.cbegin(), stash.cend(), [&](const Stashed &entry) { return entry.window == window; });
        if (titled(window) && !extra(window) && !known)
            stash.append({window, minimised});
    }
    if (quietUntil && Clock::current().now() < *quietUntil)
        return;
    // The updater's windows are put away but never ask for the user.
    if (std::all_of(intruders.cbegin(), intruders.cend(),
                    [](const QWidget *window) { return window->property(UpdateControl::windowProperty).toBool(); }))
        return;
    startReveal();
}

bool QuickHide::Controller::keyPressed(QKeyEvent *event)
{
    const Parts *model = parts();
    // Keys pressed while a shortcut is being recorded belong to the recorder. Repeats are dropped,
    // or holding the keys would hide the windows and at once ask to reveal them.
    if (!model || model->keys.recording() || event->isAutoRepeat())
        return false;
    const std::optional<KeyCombo> wanted = model->keys.map().combo(KeyAction::quickHide);
    if (!wanted)
        return false;
    const std::optional<KeyCombo> pressed = KeyInput::combo(*event);
    if (!pressed || pressed->code != wanted->code || !(pressed->mods == wanted->mods))
        return false;
    return toggle();
}

bool QuickHide::Controller::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // True stops the key here, before the focused widget gets it; that happens only when
        // toggle() acted.
        return keyPressed(static_cast<QKeyEvent *>(event));
    case QEvent::Show:
    case QEvent::WindowActivate:
        // A window that shows itself while hidden is swept at once, not a quarter second later.
        if (watching && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() && watched != coverWindow)
            QMetaObject::invokeMethod(this, [this] { intruder(); }, Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

// Stashed windows are forgotten, not shown again, and the model's hidden flag is left as it is.
// The browser maker is kept, so a later install can use it.
void QuickHide::Controller::reset()
{
    unwatch();
    if (browser())
        browserCover->shutDown();
    browserCover = nullptr;
    // Deleted at once rather than closed, as no event loop may run afterwards to carry out a
    // deferred delete.
    if (coverWindow)
        delete coverWindow;
    stash.clear();
    quietUntil.reset();
    revealing = false;
    installed.reset();
    live = nullptr;
    openMain = nullptr;
}

#include "moc_QuickHideController.cpp"
