/*
 * Plays a person's part in a demo run of quick hide: it sends keys and clicks, waits, then judges
 * what the model, the cover and the main window show, reporting each result through one CheckRun.
 * A run that starts uncovered goes through go, which hides, tries to come back with the check
 * refused, then comes back with it passed; a run started hidden takes the shorter relaunched. The
 * steps depend on their order, since each starts from the hidden or shown state the last one left.
 * DemoState is the shared switchboard: demoVerifyPasses is set before a step to decide the answer,
 * and demoVerifyAsked is read after it to count the questions.
 */
#include "Checks/HideCheck.h"

#include "Checks/CheckKeys.h"
#include "Checks/CheckRun.h"
#include "Checks/CoverLook.h"
#include "Checks/WindowFinder.h"
#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "Shell/TrayItem.h"
#include "Update/StandardDriver.h"
#include "Update/Updates.h"
#include "Updater/UpdateError.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Hide/Honeycomb.h"
#include "Views/Hide/QuickHideController.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QPointer>

#include <cmath>

namespace {

// The K key's place on the keyboard.
constexpr quint16 kKey = 40;
// The waits are fixed times, not waits for a condition: the state is read once when they end, so
// anything slower than its wait shows up as a failed check.
constexpr double pressWait = 1000;
constexpr double clickWait = 800;
constexpr double reopenWait = 800;
constexpr double relaunchWait = 4000;
constexpr double relaunchKeyWait = 1500;
// The calculator's and the honeycomb's numbers are upper limits, and the limit itself still
// passes; blankWidth has to match exactly.
constexpr int calculatorWidth = 300;
constexpr int calculatorHeight = 420;
constexpr int blankWidth = 720;
constexpr int honeycombWidth = 24;
constexpr int honeycombHeight = 40;
// Closer than this, in either direction, is where Quillory was.
constexpr double centreSlack = 2;

// Kept inside the function so that it exists from the first call on, whoever calls first. It comes
// back by reference because setReopen assigns through it.
std::function<void()> &reopenHandler()
{
    static std::function<void()> handler;
    return handler;
}

const CheckStyle &style()
{
    return *CheckStyle::named(QStringLiteral("hideCheck"));
}

// The key, pressed and let go in the window, then the time for the application to act on it.
QCoro::Task<> press(KeyMods mods, QWidget *window)
{
    CheckKeys::type(window, kKey, QStringLiteral("k"), mods);
    co_await CheckRun::settle(pressWait);
}

// The tray item stands for the Dock icon: hidden, the application shows none.
bool trayShown(AppModel &model)
{
    // Only the model's direct children are searched, so the tray item has to be owned by the model
    // itself. None found reads the same as one that is hidden.
    const TrayItem *tray = model.findChild<TrayItem *>(QString(), Qt::FindDirectChildrenOnly);
    return tray && tray->shown();
}

// Null counts as not visible, so a QPointer emptied by its window's deletion can be passed in as
// it is.
bool visible(const QWidget *window)
{
    return window && window->isVisible();
}

// The visible windows with a title bar other than the cover.
QList<QWidget *> others(const QWidget *cover)
{
    QList<QWidget *> found;
    for (QWidget *window : QuickHide::windows()) {
        if (window != cover && window->isVisible() && QuickHide::titled(window))
            found.append(window);
    }
    return found;
}

QString showing(const QList<QWidget *> &windows)
{
    if (windows.isEmpty())
        return QStringLiteral("only the cover is showing");
    QStringList titles;
    for (const QWidget *window : windows)
        titles.append(window->windowTitle());
    return QStringLiteral("showing: ") + CoverLook::list(titles);
}

// Cuts towards zero and serves the detail text only: an offset of 1.9 passes the centre check on
// its full value and is printed as 1.
QString whole(double value)
{
    return QString::number(qint64(std::trunc(value)));
}

QString place(const QRect &frame)
{
    return CoverLook::size(frame.size()) + QStringLiteral(" at ") + whole(frame.x()) + QLatin1Char(',') + whole(frame.y());
}

QString asked(const DemoState &demo)
{
    return QString::number(demo.demoVerifyAsked) + QLatin1Char('x');
}

// The rectangle in was must be the main window's from before hiding. A kind that is neither
// calculator nor blank is judged as the browser.
void geometry(CheckRun &run, const QString &kind, QWidget &cover, const QRect &was)
{
    const QRect frame = cover.geometry();
    if (kind == QLatin1String("calculator")) {
        // Equal minimum and maximum sizes are how a Qt window is held to one size.
        const bool fixed = cover.minimumSize() == cover.maximumSize();
        run.check(QStringLiteral("Calculator window is calculator-sized"),
                  frame.width() <= calculatorWidth && frame.height() <= calculatorHeight && fixed &&
                      cover.windowTitle() == QLatin1String("Calculator"),
                  CoverLook::size(frame.size()) + QStringLiteral(", ") + (fixed ? QStringLiteral("fixed") : QStringLiteral("resizable")) +
                      QStringLiteral(", titled \"") + cover.windowTitle() + QStringLiteral("\" (Quillory was ") +
                      CoverLook::size(was.size()) + QLatin1Char(')'));
        // Worked out in QRectF because QRect's centre is rounded to whole pixels. A main window of
        // 1000 by 700 at 100,100 has its centre at 600,450; a cover of 300 by 420 at 451,240 has
        // 601,450, which is off by 1,0 and passes. Off by 2 in either direction fails.
        const QPointF off = QRectF(frame).center() - QRectF(was).center();
        run.check(QStringLiteral("Sits where Quillory was"), std::abs(off.x()) < centreSlack && std::abs(off.y()) < centreSlack,
                  QStringLiteral("centre off by ") + whole(std::abs(off.x())) + QLatin1Char(',') + whole(std::abs(off.y())));
        // A main window's content is its central widget; a plain cover is its own content.
        auto *main = qobject_cast<QMainWindow *>(&cover);
        // A main window without a central widget gives null here, and the content check is then
        // left out, not failed.
        const QWidget *content = main ? main->centralWidget() : &cover;
        if (content) {
            // Compares the size the content asks for with the size it got, so spare room around
            // the calculator shows as a difference. Both are whole pixels: 1 apart passes, 2
            // fails.
            const QSize fitting = content->sizeHint();
            run.check(QStringLiteral("Nothing but the calculator in it"),
                      std::abs(fitting.width() - content->width()) < centreSlack &&
                          std::abs(fitting.height() - content->height()) < centreSlack,
                      QStringLiteral("content ") + CoverLook::size(content->size()) + QStringLiteral(", calculator needs ") +
                          CoverLook::size(fitting));
        }
    } else if (kind == QLatin1String("blank")) {
        run.check(QStringLiteral("Empty window is modest"), frame.width() == blankWidth, CoverLook::size(frame.size()));
    } else {
        // No slack here, unlike the calculator's centre: one pixel of difference in place or size
        // fails.
        run.check(QStringLiteral("Browser takes Quillory's place and size"), frame == was,
                  place(frame) + QStringLiteral("; Quillory was ") + place(was));
    }
}

void honeycombPlace(CheckRun &run, const QString &kind, QWidget &cover, const QAbstractButton *honeycomb)
{
    const QString name = QStringLiteral("Honeycomb sits among the window's buttons");
    if (!honeycomb) {
        run.check(name, false, QStringLiteral("missing"));
        return;
    }
    const bool toolbar = CoverLook::inToolbar(cover, *honeycomb);
    const bool titleBar = CoverLook::inTitleBar(*honeycomb);
    // The button's place is counted from the cover's top left corner; mapTo needs the cover to be
    // an ancestor of the button.
    const QRect frame(honeycomb->mapTo(&cover, QPoint(0, 0)), honeycomb->size());
    // The browser's button is held to a height and the others' to a width: in a toolbar 40 tall
    // passes and 41 fails, whatever the width. The grey state is reported but does not decide the
    // result.
    const bool ok = kind == QLatin1String("browser") ? toolbar && frame.height() <= honeycombHeight
                                                     : titleBar && frame.width() <= honeycombWidth;
    const QString where = toolbar ? QStringLiteral("toolbar") : titleBar ? QStringLiteral("title bar") : QStringLiteral("page");
    run.check(name, ok,
              where + QLatin1Char(' ') + place(frame) + QStringLiteral(", grey ") +
                  (CoverLook::grey(*honeycomb) ? QStringLiteral("true") : QStringLiteral("false")));
}

// Any name found fails the check and ends it there. With none, the result rests on the honeycomb,
// and a missing honeycomb fails.
void noRings(CheckRun &run, const QWidget *cover, const QAbstractButton *honeycomb)
{
    const QStringList names = cover ? CoverLook::rings(*cover) : QStringList();
    const QString name = QStringLiteral("No focus rings in the cover");
    if (!names.isEmpty()) {
        run.check(name, false, QStringLiteral("can draw one: ") + CoverLook::list(names));
        return;
    }
    // The honeycomb refuses to be made first responder by a click: it keeps the keyboard where it was.
    run.check(name, honeycomb && !(honeycomb->focusPolicy() & Qt::ClickFocus), QStringLiteral("none can draw one"));
}

QCoro::Task<> go(AppModel &model)
{
    CheckRun run(style());
    co_await run.begin();
    // A QPointer, since the window could be deleted during one of the waits; it then turns null,
    // which the later steps test for.
    QPointer<QWidget> main = run.window();
    DemoState &demo = model.demoState();
    QuickHide::Controller &hiding = QuickHide::shared();
    const QString kind = QuickHide::coverKind();
    // Taken before the first key press, as the measure for both the cover's place and the main
    // window's return.
    const QRect was = main->geometry();

    co_await press(KeyMods::command, main);
    const QPointer<QWidget> cover = hiding.cover();
    // The steps below look into the cover itself, so the run stops here without one.
    if (!cover)
        co_await run.stop(QStringLiteral("FAIL no cover window"));

    run.check(QStringLiteral("Hidden"), model.hidden() && !visible(main) && !trayShown(model),
              QStringLiteral("main ") + (visible(main) ? QStringLiteral("showing") : QStringLiteral("put away")) +
                  QStringLiteral(", Dock icon ") + (trayShown(model) ? QStringLiteral("still there") : QStringLiteral("gone")));

    geometry(run, kind, *cover, was);
    const QPointer<QAbstractButton> honeycomb = Honeycomb::find(cover);
    honeycombPlace(run, kind, *cover, honeycomb);
    noRings(run, cover, honeycomb);

    if (kind == QLatin1String("browser")) {
        // Quick hide makes its browser cover as a BrowserWindow, the one kind there is.
        if (QuickHide::BrowserCover *browser = hiding.browser()) {
            // Borrows run by reference, which holds because tabsCheck is awaited while run is
            // still alive in this coroutine.
            const HideCheck::Check check = [&run](const QString &name, bool ok, const QString &detail) { run.check(name, ok, detail); };
            co_await HideCheck::tabsCheck(*static_cast<BrowserWindow *>(browser), *cover, check);
        }
    }

    // The answer is set to a refusal so that the click can show both halves: the question was put
    // exactly once, and the app stayed hidden. Without a honeycomb nothing is clicked, the count
    // stays 0 and the check fails.
    demo.demoVerifyPasses = false;
    demo.demoVerifyAsked = 0;
    if (honeycomb)
        honeycomb->click();
    co_await CheckRun::settle(clickWait);
    run.check(QStringLiteral("Honeycomb asks first"), demo.demoVerifyAsked == 1 && model.hidden() && visible(cover),
              QStringLiteral("check asked ") + asked(demo) + QStringLiteral(", ") +
                  (model.hidden() ? QStringLiteral("still hidden") : QStringLiteral("came back")));

    // Clears the question the click just caused; left at 1, it would fail the plain K, which must
    // cause none.
    demo.demoVerifyAsked = 0;
    co_await press(KeyMods{}, cover);
    run.check(QStringLiteral("K without Command does nothing"), demo.demoVerifyAsked == 0 && model.hidden(),
              QStringLiteral("check asked ") + asked(demo));

    demo.demoVerifyPasses = false;
    demo.demoVerifyAsked = 0;
    // Opening the application again, as a second start asks the running one.
    QString reopened = QStringLiteral("n/a");
    if (const std::function<void()> reopen = reopenHandler()) {
        reopen();
        reopened = QStringLiteral("true");
    }
    co_await CheckRun::settle(reopenWait);
    // Done whether or not a handler ran: the main window is also put up directly, past the
    // handler. It has to be put away again by the end of the second wait, or others lists it and
    // the check after next fails.
    if (main) {
        main->show();
        main->raise();
        main->activateWindow();
    }
    co_await CheckRun::settle(reopenWait);
    // At least one, not exactly one, because the handler and the window shown directly may each
    // ask: 1 or 2 passes, 0 fails.
    run.check(QStringLiteral("Opening Quillory again asks first"), demo.demoVerifyAsked >= 1,
              QStringLiteral("check asked ") + asked(demo) + QStringLiteral(" (reopen handled: ") + reopened + QLatin1Char(')'));
    const QList<QWidget *> shown = others(cover);
    run.check(QStringLiteral("Failed check keeps it hidden"), model.hidden() && shown.isEmpty() && visible(cover), showing(shown));

    // The same key as at the start, now sent to the cover. The count is not cleared, as nothing
    // further down in go reads it.
    demo.demoVerifyPasses = true;
    co_await press(KeyMods::command, cover);
    // Gone means both that the window is off the screen or deleted and that the controller has let
    // go of it.
    const bool coverGone = !visible(cover) && !hiding.cover();
    run.check(QStringLiteral("Command-K brings it back"), !model.hidden() && visible(main) && coverGone && trayShown(model),
              QStringLiteral("main ") + (visible(main) ? QStringLiteral("showing") : QStringLiteral("hidden")) + QStringLiteral(", cover ") +
                  (coverGone ? QStringLiteral("gone") : QStringLiteral("still up")) + QStringLiteral(", Dock icon ") +
                  (trayShown(model) ? QStringLiteral("back") : QStringLiteral("missing")));
    const QRect now = main ? main->geometry() : QRect();
    run.check(QStringLiteral("Same place and size"), main && now == was, CoverLook::size(now.size()));

    const QList<QWidget *> windows = QuickHide::windows();
    QStringList taken;
    for (const QWidget *window : windows) {
        // A window without the property gives an invalid QVariant, which reads as false. The check
        // also wants the list of windows not to be empty, so it cannot pass for want of anything
        // to look at.
        if (window->property(StandardDriver::windowProperty).toBool())
            taken.append(window->windowTitle());
    }
    // The update framework names its errors after itself.
    run.check(QStringLiteral("No Quillory window taken for an update's"), taken.isEmpty() && !windows.isEmpty(),
              taken.isEmpty() ? QString::number(windows.size()) + QStringLiteral(" windows, none from ") + QLatin1String(UpdateError::domainName)
                              : QStringLiteral("taken: ") + CoverLook::list(taken));
    const bool started = Updates::shared().updater() != nullptr;
    run.check(QStringLiteral("No updater in a demo"), !started, started ? QStringLiteral("started") : QStringLiteral("not started"));
    co_await run.end();
}

} // namespace

// Started hidden, there is no uncovered main window to measure first, so go's comparisons of place
// and size have nothing to start from. The early return keeps go from running after relaunched.
MainTask HideCheck::run(AppModel &model)
{
    if (model.options().startHidden) {
        co_await relaunched(model);
        co_return;
    }
    co_await go(model);
}

QCoro::Task<> HideCheck::relaunched(AppModel &model)
{
    CheckRun run(style());
    co_await CheckRun::settle(relaunchWait);
    DemoState &demo = model.demoState();
    const QPointer<QWidget> cover = QuickHide::shared().cover();
    if (!cover)
        co_await run.stop(QStringLiteral("FAIL no cover window after relaunch"));

    const QList<QWidget *> shown = others(cover);
    run.check(QStringLiteral("Opens covered"), model.hidden() && visible(cover) && shown.isEmpty() && !trayShown(model), showing(shown));
    run.check(QStringLiteral("Page stays blank"), model.opensHidden(),
              model.opensHidden() ? QStringLiteral("nothing drawn") : QStringLiteral("content drawn"));
    // The count is read without being cleared first: clearing it would lose a question asked
    // during launch, which is what this looks for.
    run.check(QStringLiteral("No check asked at launch"), demo.demoVerifyAsked == 0, QStringLiteral("asked ") + asked(demo));

    demo.demoVerifyPasses = true;
    // Typed directly and not through press, because this path gives the key a longer wait, 1500
    // against 1000.
    CheckKeys::type(cover, kKey, QStringLiteral("k"), KeyMods::command);
    co_await CheckRun::settle(relaunchKeyWait);
    QWidget *main = nullptr;
    // The main window is looked up only now, after the key, and the cover is passed over; the
    // first match is taken.
    for (QWidget *window : QuickHide::windows()) {
        if (window != cover && WindowFinder::isMain(window)) {
            main = window;
            break;
        }
    }
    // The count still runs from launch, so exactly 1 means that none was asked at launch and one
    // for the key.
    run.check(QStringLiteral("Command-K with the check brings it back"),
              !model.hidden() && !model.opensHidden() && main && !QuickHide::shared().cover() && demo.demoVerifyAsked == 1,
              QStringLiteral("main ") + (main ? QStringLiteral("showing") : QStringLiteral("missing")) + QStringLiteral(", check asked ") +
                  asked(demo));
    co_await run.end();
}

// Replaces the handler set before. An empty function clears it; go then skips the call and reports
// n/a.
void HideCheck::setReopen(std::function<void()> handler)
{
    reopenHandler() = std::move(handler);
}
