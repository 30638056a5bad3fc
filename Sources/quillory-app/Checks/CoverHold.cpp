#include "Checks/HideCheck.h"

#include "Checks/CheckRun.h"
#include "Checks/WindowFinder.h"
#include "Model/AppModel.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Cover/WebTab.h"
#include "Views/Hide/QuickHideController.h"

#include <QPointer>
#include <QUrl>

// The checks link without the cover's library: the browser is reached through its inline parts
// and the virtual calls of the cover and its pages.

namespace {

constexpr double pageLook = 250;
constexpr int pageWaits = 40;
constexpr double afterPage = 6000;
constexpr double holdTime = 30000;

class CoverHoldRun {
public:
    explicit CoverHoldRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("coverHold"))) {}

    QCoro::Task<> go();

private:
    // The tabs and the page in front, once that page has loaded or the wait ran out; no when the
    // cover went away meanwhile (a reveal closes it) and there is nothing to print.
    QCoro::Task<bool> browserLines(QPointer<BrowserWindow> cover);

    AppModel &model;
    CheckRun run;
};

QCoro::Task<bool> CoverHoldRun::browserLines(QPointer<BrowserWindow> cover)
{
    for (WebTab *tab : cover->tabs().tabs())
        tab->engine().keepActive();
    // Through the cover: the browser's own select lives in the cover's library.
    if (const std::optional<qint64> wanted = model.options().coverTab; wanted && *wanted >= 1 && *wanted <= cover->tabs().tabs().size())
        static_cast<QuickHide::BrowserCover *>(cover.data())->select(int(*wanted - 1));

    // One look more than waits: the last wait is followed by a look.
    co_await CheckRun::poll([&cover] {
        if (!cover)
            return true;
        const WebTab *tab = cover->tabs().currentTab();
        return !tab->loading() && !tab->engine().url().isEmpty();
    }, pageLook, pageWaits + 1);
    co_await CheckRun::settle(afterPage);
    if (!cover)
        co_return false;

    const BrowserTabs &tabs = cover->tabs();
    QStringList entries;
    for (const WebTab *tab : tabs.tabs())
        entries.append(tab->title() + QStringLiteral(" [") + (tab->icon().isNull() ? QStringLiteral("no icon") : QStringLiteral("icon")) +
                       QLatin1Char(']'));
    run.info(QStringLiteral("TABS ") + entries.join(QStringLiteral(" | ")));

    const TabEngine &page = tabs.currentTab()->engine();
    const QWidget *view = page.view();
    const QUrl address = page.url();
    run.info(QStringLiteral("PAGE ") + QString::number(view ? view->width() : 0) + QLatin1Char('x') +
             QString::number(view ? view->height() : 0) + QLatin1Char(' ') +
             (address.isEmpty() ? QStringLiteral("-") : address.toString(QUrl::FullyEncoded)));
    co_return true;
}

QCoro::Task<> CoverHoldRun::go()
{
    co_await run.begin();
    QuickHide::Controller &hide = QuickHide::shared();
    hide.hide(false);
    const QPointer<QWidget> window = hide.cover();
    const QString noCover = QStringLiteral("FAIL no cover window");
    if (!window)
        co_await run.stop(noCover);
    // Quick hide's browser covers are all BrowserWindows, which the cover's library makes.
    if (QuickHide::BrowserCover *browser = hide.browser()) {
        const bool printed = co_await browserLines(static_cast<BrowserWindow *>(browser));
        if (!printed)
            co_await run.stop(noCover);
    }
    run.info(QStringLiteral("COVER ") + QString::number(WindowFinder::number(window).value_or(0)));
    co_await CheckRun::settle(holdTime);
    co_await run.end();
}

} // namespace

MainTask HideCheck::hold(AppModel &model)
{
    // The run lives in the task's frame; the hold ends the process, so the task never returns.
    CoverHoldRun coverHold(model);
    co_await coverHold.go();
}
