// The day pages over a large index: Coming up and Today built offscreen against the bare index
// reads each makes.
//
// An encrypted index of generated items (100,000 by default: the index benchmark's notes, with
// events and reminders over 120 days from today) is opened by a model whose readers hand the same
// items over at launch. Each round builds the Coming up page and the Today page afresh (view-model
// worked out, rows set, laid out and painted offscreen, the event loop served until it is idle)
// and, in turns, runs alone the index reads the page makes: for Coming up `events` (all-day and
// timed) and `openReminders` for each of its 14 days and the further-out `events`; for Today the
// day's `events` and `openReminders`, the week of `events` of the next event,
// `openRemindersWithoutDate` and the `recent` items of today's activity. A page and its reads go
// first in alternate rounds: the one that goes second finds the index's pages and the heap as the
// first left them, the first as the other page left them. The medians of each (and their 95th
// percentiles) and the ratios of the medians are printed; the goal is a ratio of at most 2.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-days-bench [items]

#include "BenchSupport.h"
#include "DayReads.h"
#include "Fixtures/GeneratedNotes.h"
#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "ModelRun.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"
#include "Views/Days/ComingUpPage.h"
#include "Views/Days/ComingUpView.h"
#include "Views/Days/DayView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowParts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>
#include <random>

namespace {

using Bench::fail;
using Bench::number;

const QByteArray indexKey(32, 'k');
constexpr int days = 120;
constexpr int eventsPerDay = 40;
constexpr int remindersPerDay = 20;
constexpr int rounds = 30;

// Events and reminders from today on: timed ones through the day, every tenth all day.
QList<Item> dayItems(Source source, Date today, int perDay)
{
    std::mt19937 random(source == Source::calendar ? 11 : 12);
    std::uniform_int_distribution<int> minute(6 * 60, 22 * 60);
    QList<Item> items;
    for (int day = 0; day < days; ++day) {
        const QDate date = today.toDateTime(QTimeZone::systemTimeZone()).date().addDays(day);
        for (int n = 0; n < perDay; ++n) {
            Item item;
            item.source = source;
            item.title = QStringLiteral("Thing %1 of day %2").arg(n).arg(day);
            item.container = QStringLiteral("List %1").arg(n % 6);
            item.colorHex = QStringLiteral("#0A84FF");
            const Date when = Date::fromDateTime(date.startOfDay(QTimeZone::systemTimeZone())).adding(60.0 * minute(random));
            if (source == Source::calendar) {
                item.id = QStringLiteral("calendar:bench-%1-%2:%3").arg(day).arg(n).arg(qint64(when.since1970()));
                item.allDay = n % 10 == 0;
                item.start = item.allDay ? Date::fromDateTime(date.startOfDay(QTimeZone::systemTimeZone())) : when;
                item.end = item.start->adding(item.allDay ? 86400 : 3600);
            } else {
                item.id = QStringLiteral("reminders:bench-%1-%2").arg(day).arg(n);
                item.due = when;
                item.dueIsDateOnly = n % 4 == 0;
            }
            items.append(item);
        }
    }
    return items;
}

void report(const char *what, const QList<double> &times)
{
    std::printf("%s: median %s ms, p95 %s ms over %lld rounds\n", what, number(Bench::percentile(times, 0.5), 2).c_str(),
                number(Bench::percentile(times, 0.95), 2).c_str(), static_cast<long long>(times.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = Bench::positiveArgument(argc, argv, 1, 100000, "item count");
    const int dated = days * (eventsPerDay + remindersPerDay);
    if (count <= dated)
        fail(QStringLiteral("the item count must be more than %1").arg(dated));

    const Date today = Date::now();
    GeneratedNotes::Vocabulary vocabulary(20000);
    QHash<Source, QList<Item>> items{{Source::notes, GeneratedNotes::generate(vocabulary, count - dated)},
                                     {Source::calendar, dayItems(Source::calendar, today, eventsPerDay)},
                                     {Source::reminders, dayItems(Source::reminders, today, remindersPerDay)}};
    const QString path = scratch.filePath(QStringLiteral("days.db"));
    {
        Index index(path, indexKey);
        for (auto it = items.cbegin(); it != items.cend(); ++it) {
            index.replace(it.key(), it.value());
            index.setEnabled(it.key(), true);
        }
    }
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = scratch.filePath(QStringLiteral("support"));
    environment.openIndex = [&path](const QString &, bool) { return IndexOpener::Opened{std::make_unique<Index>(path, indexKey), std::nullopt}; };
    environment.makeConnector = [&items](Source source, EventStore *) {
        return std::make_unique<Bench::ReadyConnector>(source, items.value(source));
    };
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
    if (!Bench::landed(model, std::chrono::minutes(5)))
        fail(QStringLiteral("the first import did not land"));
    const Index &index = model.index();

    QList<double> comingTimes, comingBare, todayTimes, todayBare;
    qsizetype shown = 0;
    const auto comingPage = [&] {
        ComingUpView page(ModelParts::rows(model), {.days = model.days(), .sources = model.sources(), .items = model.items(), .changes = model.changes(),
                                                 .blocks = model.timeBlocks()});
        page.resize(900, 800);
        page.show();
        Bench::settle();
        shown += page.list().rows().size();
    };
    const auto comingReads = [&] { (void)Bench::comingUpReads(model); };
    const auto todayPage = [&] {
        DayView page(ModelParts::rows(model),
                     {.page = {.days = model.days(), .sources = model.sources(), .time = model.time(), .items = model.items()},
                      .changes = model.changes(),
                      .blocks = model.timeBlocks()},
                     0);
        page.resize(1100, 800);
        page.show();
        Bench::settle();
        shown += page.list().rows().size();
    };
    const auto todayReads = [&] {
        const Date next = model.days().day(1);
        (void)Bench::dayEvents(index, model.days().day(0), next);
        (void)index.openReminders(next);
        (void)index.events(model.time().now(), model.time().now().adding(604800));
        (void)index.openRemindersWithoutDate();
        (void)index.recent({Source::notes}, std::nullopt, 200);
    };
    const auto pair = [](bool readsFirst, QList<double> &pageTimes, const auto &page, QList<double> &bareTimes, const auto &reads) {
        if (readsFirst)
            bareTimes.append(Bench::timed(reads));
        pageTimes.append(Bench::timed(page));
        if (!readsFirst)
            bareTimes.append(Bench::timed(reads));
    };
    for (int round = 0; round < rounds; ++round) {
        pair(round % 2 == 1, comingTimes, comingPage, comingBare, comingReads);
        pair(round % 2 == 1, todayTimes, todayPage, todayBare, todayReads);
    }
    std::printf("%d items (%d events and reminders over %d days), %d rounds\n", count, dated, days, rounds);
    report("Coming up page", comingTimes);
    report("Coming up's index reads", comingBare);
    report("Today page", todayTimes);
    report("Today's index reads", todayBare);
    std::printf("Coming up page/bare ratio of medians: %s (target at most 2)\n",
                number(Bench::percentile(comingTimes, 0.5) / Bench::percentile(comingBare, 0.5), 2).c_str());
    std::printf("Today page/bare ratio of medians: %s (target at most 2)\n",
                number(Bench::percentile(todayTimes, 0.5) / Bench::percentile(todayBare, 0.5), 2).c_str());
    if (shown == 0)
        fail(QStringLiteral("the pages showed no row"));
    return 0;
}
