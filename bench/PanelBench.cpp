// The tray panel's main column over a large index: its view-model built against the bare model
// calls it makes.
//
// An encrypted index of generated items (100,000 by default: the index benchmark's notes, with
// today's events and reminders and messages and mail over the last ten days) is opened by a
// model whose readers hand the same items over at launch. Each round builds MenuBarPanelModel
// and, in turns, makes alone the model calls it needs: `events` and `reminders` of today,
// `touchedToday`, and `unreadCount` of Messages and of Mail. The medians of both and their ratio
// are printed; the goal is a ratio of at most 1.3.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-panel-bench [items]

#include "BenchSupport.h"
#include "Fixtures/GeneratedNotes.h"
#include "Model/DayQueries.h"
#include "Model/ItemQueries.h"
#include "ModelRun.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"
#include "Views/Panel/MenuBarPanelModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>

namespace {

using Bench::fail;
using Bench::number;

const QByteArray indexKey(32, 'k');
constexpr int events = 60;
constexpr int reminders = 40;
constexpr int messages = 3000;
constexpr int rounds = 40;

// Today's events and reminders through the day, and messages and mail of the last ten days.
QList<Item> made(Source source, Date now, int count)
{
    const QDate today = now.toDateTime(QTimeZone::systemTimeZone()).date();
    const Date midnight = Date::fromDateTime(today.startOfDay(QTimeZone::systemTimeZone()));
    QList<Item> items;
    for (int n = 0; n < count; ++n) {
        Item item;
        item.source = source;
        item.id = rawValue(source) + QStringLiteral(":bench-%1").arg(n);
        item.title = QStringLiteral("Thing %1").arg(n);
        const Date at = midnight.adding(60.0 * (6 * 60 + (n * 7) % (16 * 60)));
        switch (source) {
        case Source::calendar:
            item.allDay = n % 10 == 0;
            item.start = item.allDay ? midnight : at;
            item.end = item.start->adding(item.allDay ? 86400 : 3600);
            break;
        case Source::reminders:
            // Some from the days before: overdue.
            item.due = at.adding(-86400.0 * (n % 3));
            item.dueIsDateOnly = n % 4 == 0;
            break;
        default:
            item.modified = now.adding(-864000.0 * n / count);
            item.unread = n % 3 == 0;
            item.handles = {QStringLiteral("+1555%1").arg(n % 50, 4, 10, QLatin1Char('0'))};
            break;
        }
        items.append(item);
    }
    return items;
}

void report(const char *what, const QList<double> &times)
{
    std::printf("%s: median %s ms over %lld rounds\n", what, number(Bench::percentile(times, 0.5), 3).c_str(),
                static_cast<long long>(times.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    QCoreApplication app(argc, argv);
    const int count = Bench::positiveArgument(argc, argv, 1, 100000, "item count");
    const int dated = events + reminders + 2 * messages;
    if (count <= dated)
        fail(QStringLiteral("the item count must be more than %1").arg(dated));

    const Date now = Date::now();
    GeneratedNotes::Vocabulary vocabulary(20000);
    QHash<Source, QList<Item>> items{{Source::notes, GeneratedNotes::generate(vocabulary, count - dated)},
                                     {Source::calendar, made(Source::calendar, now, events)},
                                     {Source::reminders, made(Source::reminders, now, reminders)},
                                     {Source::messages, made(Source::messages, now, messages)},
                                     {Source::mail, made(Source::mail, now, messages)}};
    const QString path = scratch.filePath(QStringLiteral("panel.db"));
    Bench::writeIndex(path, indexKey, items);
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    const AppModel::Environment environment = Bench::itemsRun(defaults, scratch.filePath(QStringLiteral("support")), path, indexKey, items);
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
    if (!Bench::landed(model, std::chrono::minutes(5)))
        fail(QStringLiteral("the first import did not land"));

    const MenuBarPanelModel::Parts parts{.privacy = model.privacy(), .ask = model.ask(), .sources = model.sources(), .time = model.time(),
                                         .keys = model.keys(), .days = model.days(), .items = model.items()};
    QList<double> panelTimes, bareTimes;
    qsizetype shown = 0;
    for (int round = 0; round < rounds; ++round) {
        panelTimes.append(Bench::timed([&] {
            const MenuBarPanelModel panel(parts);
            shown += panel.events().size() + panel.reminders().size() + panel.recent().size() + panel.counts().size();
        }));
        bareTimes.append(Bench::timed([&] {
            const Date today = model.days().day(0);
            shown += model.days().events(today).size() + model.days().reminders(today).size() + model.items().touchedToday().size();
            shown += model.items().unreadCount(Source::messages) + model.items().unreadCount(Source::mail);
        }));
    }
    std::printf("%d items (%d events, %d reminders, %d messages and %d mails), %d rounds\n", count, events, reminders, messages,
                messages, rounds);
    report("MenuBarPanelModel", panelTimes);
    report("its model calls alone", bareTimes);
    std::printf("panel/bare ratio of medians: %s (target at most 1.3)\n",
                number(Bench::percentile(panelTimes, 0.5) / Bench::percentile(bareTimes, 0.5), 2).c_str());
    if (shown == 0)
        fail(QStringLiteral("the panel showed nothing"));
    return 0;
}
