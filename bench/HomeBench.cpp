// Home over a large index: a tick of the clock and an index change, each redrawing the page,
// against the model queries its cards make.
//
// The model benchmark's index of 100,000 items with Home's sources (ModelMix::withHomeSources:
// chats, mail, calls, events, reminders, contact cards, notes, files, Safari's bookmarks and
// reading list, Books' highlights and photos) is opened by a model whose readers hand the same
// items over at launch. One Home page is on screen offscreen, its content 1224 wide: the widest
// it gets, in three columns. Rounds alternate each measure with its baseline:
// - a tick of the clock (`now` 15 s on): the cards that list rows read the model again and
//   redraw what changed, and the header and the counts are drawn again; against the queries of
//   those cards made alone;
// - an index change (`revision` one up): every card read again from the model and shown in
//   place, laid out and painted; against the queries of every card made alone;
// - a write to Reminders (an agent's or a quick add's, noted as such): the cards that show
//   reminders read again and the counts drawn again; against the queries of those cards and
//   of the counts made alone.
// Each measure serves the event loop until it is quiet, so whatever the change queued (a card
// measured again, the layouts, the paint) is in it. p50 and p95 of each are printed with the
// ratio of the p50s; the goal is a ratio of at most 2.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-home-bench [rounds]

#include "BenchSupport.h"
#include "Model/AlertList.h"
#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "ModelMix.h"
#include "ModelRun.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Model/AppModel.h"
#include "Model/HomeCardInfo.h"
#include "Model/LaunchOptions.h"
#include "Views/Home/HomeSlot.h"
#include "Views/Home/HomeView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Home/PhotosCard.h"
#include "Views/Home/StatStrip.h"
#include "Views/Parts/HomeCard.h"

#include <QApplication>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

using Bench::fail;

const QByteArray indexKey(32, 'k');
// The page is wider than its content gets, so the content is at its widest.
constexpr int pageWidth = 1400;
constexpr int pageHeight = 1000;
constexpr qreal contentWidth = 1224;
// The most rows the Recent card shows, the most the Today card makes (each asking for its
// people), and the days after today the Today and Due cards list.
constexpr int mostRows = 14;
constexpr int todayRows = 12;
constexpr int laterDays = 7;

// Serves the event loop until a pass of it delivers nothing, counting the paints of the page.
class Settle final : public QObject {
public:
    explicit Settle(const QWidget &page) : page(page) { QCoreApplication::instance()->installEventFilter(this); }

    // The paints of the page while it settled.
    int operator()()
    {
        paints = 0;
        for (int pass = 0; pass < 100; ++pass) {
            delivered = 0;
            QCoreApplication::processEvents();
            if (delivered == 0)
                return paints;
        }
        fail(QStringLiteral("the page kept the event loop busy"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        ++delivered;
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto *widget = static_cast<const QWidget *>(watched);
            if (widget == &page || page.isAncestorOf(widget))
                ++paints;
        }
        return false;
    }

private:
    const QWidget &page;
    int delivered = 0;
    int paints = 0;
};

// What the listing cards read of the model, each query once: Today's next event, today's and
// the coming week's events and the people of those it can show; Due's reminders of today and the
// week and the undated count; the alerts; the newest chats, mails and calls; the newest documents;
// the reading list and the highlights.
qsizetype listingQueries(const AppModel &model)
{
    qsizetype read = model.days().nextUp().has_value();
    QList<Item> events = model.days().events(model.time().now());
    QList<Item> reminders = model.days().reminders(model.time().now());
    for (int offset = 1; offset <= laterDays; ++offset) {
        events += model.days().events(model.days().day(offset));
        reminders += model.days().reminders(model.days().day(offset));
    }
    QSet<QString> listed;
    for (const Item &event : std::as_const(events)) {
        if (listed.size() < todayRows && !listed.contains(event.id)) {
            listed.insert(event.id);
            read += model.items().people(event).size();
        }
    }
    read += events.size() + reminders.size() + model.days().undatedReminders() + model.alerts().alerts().size();
    for (Source source : {Source::messages, Source::mail, Source::calls})
        read += model.items().recent({source}, std::nullopt, 40).size();
    read += model.items().recent(HomeCards::documents(), std::nullopt, mostRows).size();
    read += model.items().itemsOfKind(Source::safari, QStringLiteral("reading")).size();
    read += model.items().itemsOfKind(Source::books, QStringLiteral("highlight")).size();
    return read;
}

// What a write to Reminders has the page read again: the Due card's reminders of today and the
// week and the undated count, the alerts, and the counts.
qsizetype reminderQueries(AppModel &model)
{
    QList<Item> reminders = model.days().reminders(model.time().now());
    for (int offset = 1; offset <= laterDays; ++offset)
        reminders += model.days().reminders(model.days().day(offset));
    const HomeView::Parts parts = ModelParts::home(model);
    return reminders.size() + model.days().undatedReminders() + model.alerts().alerts().size()
        + StatStrip(HomeView::stripParts(parts), 6).stats().size();
}

// Every card's queries: the listing cards', and the photos of the Photos card at its width.
qsizetype cardQueries(const AppModel &model, qreal columnWidth)
{
    return listingQueries(model) + model.items().recent({Source::photos}, std::nullopt, PhotosCard::grid(columnWidth).limit()).size();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillory-home-bench"));
    const int rounds = Bench::positiveArgument(argc, argv, 1, 50, "rounds");

    const QString path = scratch.filePath(QStringLiteral("home.db"));
    const QHash<Source, QList<Item>> held = ModelMix::withHomeSources(Date::now());
    qsizetype count = 0;
    for (const QList<Item> &items : held)
        count += items.size();
    Bench::writeIndex(path, indexKey, held);
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    const AppModel::Environment environment = Bench::itemsRun(defaults, scratch.filePath(QStringLiteral("support")), path, indexKey, held);
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
    if (!Bench::landed(model, std::chrono::minutes(5)))
        fail(QStringLiteral("the first imports did not land"));

    HomeView page(ModelParts::home(model));
    page.resize(pageWidth, pageHeight);
    page.show();
    Settle settle(page);
    settle();
    if (page.measuredWidth() != contentWidth)
        fail(QStringLiteral("the content measured %1 wide, not %2").arg(page.measuredWidth()).arg(contentWidth));
    const QList<HomeSlot *> cells = page.gridSlots();
    if (cells.size() != 12 || page.columns() != 3)
        fail(QStringLiteral("the grid holds %1 cards in %2 columns").arg(cells.size()).arg(page.columns()));
    const qreal columnWidth = cells.first()->builtWidth();

    QList<double> tick, tickBare, change, changeBare, write, writeBare;
    qsizetype read = 0;
    for (int round = 0; round < rounds; ++round) {
        int paints = 0;
        tick.append(Bench::timed([&] {
            ModelSeam::setNow(model, model.time().now().adding(15));
            paints += settle();
        }));
        tickBare.append(Bench::timed([&] { read += listingQueries(model); }));
        change.append(Bench::timed([&] {
            model.bumpRevision();
            paints += settle();
        }));
        changeBare.append(Bench::timed([&] { read += cardQueries(model, columnWidth); }));
        write.append(Bench::timed([&] {
            model.bumpRevision(ContentChange::of(ContentChange::Kind::write, Source::reminders));
            paints += settle();
        }));
        writeBare.append(Bench::timed([&] { read += reminderQueries(model); }));
        if (paints == 0)
            fail(QStringLiteral("the page was not painted again"));
    }
    if (read == 0)
        fail(QStringLiteral("the queries read nothing"));

    std::printf("%lld items, %d rounds; the page %dx%d, its content measured %s wide, %d columns of %s\n", static_cast<long long>(count),
                rounds, page.size().width(), page.size().height(), Bench::number(page.measuredWidth(), 1).c_str(), page.columns(),
                Bench::number(columnWidth, 1).c_str());
    std::printf("rows shown:");
    for (const HomeSlot *cell : page.gridSlots())
        std::printf(" %s %d", qPrintable(HomeCards::title(cell->id())), cell->card()->rows());
    std::printf("\n");
    Bench::reportAgainst("clock tick", tick, tickBare, "the listing cards' queries");
    Bench::reportAgainst("index change", change, changeBare, "every card's queries");
    Bench::reportAgainst("a write to Reminders", write, writeBare, "the queries of the cards that show reminders and of the counts");
    return 0;
}
