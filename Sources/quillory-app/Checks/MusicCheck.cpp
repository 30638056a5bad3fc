/*
 * Checks what the Saves page's tiles and links do in the demo by reading the last entry the demo
 * state recorded. The entry point awaits MusicRun::go(), which clicks Brindle's tile as this Mac
 * would show it, repeats the click with Brindle hidden, then opens another app and a link. Each
 * step reads lastOpen() straight after its action, so the two must stay together. Running copies
 * of both apps are counted before the first action and again after the last, to show that nothing
 * was launched.
 */
#include "Checks/MusicCheck.h"

#include "Checks/CheckRun.h"
#include "Model/AppModel.h"
#include "Model/BrindleLink.h"
#include "Model/DemoState.h"
#include "Model/Navigation.h"
#include "Model/WriteBacks.h"
#include "Views/Saves/SavesPage.h"
#include "Workspace.h"

#include <QImageReader>
#include <QUrl>

#include <algorithm>

namespace {

// The Saves page as the window's page table makes it.
SavesPage savesOf(AppModel &model)
{
    // A new page is built for each question, so its answers follow the model's present state, such
    // as the switch that hides Brindle. The page holds a callback that refers to model and must
    // not outlive it.
    return SavesPage({.sources = model.sources(),
                      .items = model.items(),
                      .demo = model.demoState(),
                      .actions = model.actions(),
                      .isInstalled = [&model](const QString &bundleID) { return model.isInstalled(bundleID); }});
}

const QString stocks = QStringLiteral("com.apple.stocks");
// A page of the host reserved for examples.
const QString examplePage = QStringLiteral("https://example.com/");

// "was already open", else whether a copy runs now.
QString started(int before, int now)
{
    // The earlier count wins: 1 then 0 still says "was already open", while 0 then 1 says
    // "STARTED".
    if (before > 0)
        return QStringLiteral("was already open");
    return now == 0 ? QStringLiteral("not started") : QStringLiteral("STARTED");
}

class MusicRun {
public:
    explicit MusicRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("musicCheck"))) {}

    QCoro::Task<> go();

private:
    // Brindle's tile as the page shows it now.
    std::optional<SavesPage::Tile> brindleTile() const
    {
        const QList<SavesPage::Tile> tiles = savesOf(model).tiles();
        const auto brindle = std::find_if(tiles.cbegin(), tiles.cend(), [](const SavesPage::Tile &tile) { return tile.brindle; });
        // Returns a copy, since the list of tiles ends with this function.
        return brindle == tiles.cend() ? std::nullopt : std::optional<SavesPage::Tile>(*brindle);
    }
    // What the Brindle tile does when it is clicked.
    void tileAction() const
    {
        // With no Brindle tile nothing is opened, and lastOpen() keeps its previous value.
        if (const std::optional<SavesPage::Tile> tile = brindleTile())
            savesOf(model).open(*tile);
    }
    QString lastOpen() const { return demo.demoOpened.isEmpty() ? QStringLiteral("nothing") : demo.demoOpened.last(); }

    AppModel &model;
    DemoState &demo = model.demoState();
    CheckRun run;
};

QCoro::Task<> MusicRun::go()
{
    co_await run.begin();
    Workspace &workspace = Workspace::current();
    const int brindleBefore = workspace.running(BrindleLink::macID());
    const int stocksBefore = workspace.running(stocks);
    // Asked before Brindle is hidden below; the first two checks take their expected result from
    // it, so they hold on a Mac with or without the app.
    const bool here = savesOf(model).brindleInstalled();

    model.navigation().setSelection(Pane{Pane::Kind::saves});
    co_await CheckRun::settle(900);
    demo.setDemoSavesScroll(SavesPage::ownApps);
    co_await CheckRun::settle(900);

    // The tile shows what the page's rule says now.
    const std::optional<SavesPage::Tile> tile = brindleTile();
    run.check(QStringLiteral("Brindle is found"), tile && tile->installed == here,
              here ? QStringLiteral("on this Mac") : QStringLiteral("not on this Mac"));

    tileAction();
    const QString brindlePage = QStringLiteral("url:") + BrindleLink::site();
    run.check(QStringLiteral("The tile opens Brindle when it's here, else its page"),
              lastOpen() == (here ? QStringLiteral("app:") + BrindleLink::macID() : brindlePage), lastOpen());
    co_await run.hold(QStringLiteral("saves"));

    // Forces the web page branch even where Brindle is installed. It is switched back once the
    // picture is held, so the steps after it see the real state.
    demo.setDemoNoBrindle(true);
    co_await CheckRun::settle(900);
    tileAction();
    run.check(QStringLiteral("Without Brindle it opens ") + QUrl(BrindleLink::site()).host(), lastOpen() == brindlePage, lastOpen());
    const QImageReader icon(QStringLiteral(":/quillory/BrindleIcon.png"));
    // QImageReader gives an invalid size when it can't read the image; that counts as 0 px and
    // fails the check.
    const int width = icon.size().isValid() ? icon.size().width() : 0;
    run.check(QStringLiteral("Quillory carries Brindle's icon"), width >= 128, QString::number(width) + QStringLiteral(" px"));
    co_await run.hold(QStringLiteral("nobrindle"));
    demo.setDemoNoBrindle(false);

    model.actions().open(stocks);
    run.check(QStringLiteral("Other app tiles are recorded, not opened"), lastOpen() == QStringLiteral("app:") + stocks, lastOpen());
    model.actions().openURL(examplePage);
    run.check(QStringLiteral("Links are recorded, not opened"), lastOpen() == QStringLiteral("url:") + examplePage, lastOpen());
    // A launch takes a moment to show up, so the copies are counted only after this pause.
    co_await CheckRun::settle(800);

    const int brindleNow = workspace.running(BrindleLink::macID());
    run.check(QStringLiteral("Brindle is never started"), brindleBefore > 0 || brindleNow == 0, started(brindleBefore, brindleNow));
    const int stocksNow = workspace.running(stocks);
    run.check(QStringLiteral("Stocks is never started"), stocksBefore > 0 || stocksNow == 0, started(stocksBefore, stocksNow));
    co_await run.end();
}

} // namespace

MainTask MusicCheck::run(AppModel &model)
{
    // The run lives in the task's frame; the check ends the process, so the task never returns.
    MusicRun musicRun(model);
    co_await musicRun.go();
}
