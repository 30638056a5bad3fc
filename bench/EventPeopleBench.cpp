// The people of a screen of events over a large index: the contact cards behind each event row,
// asked row by row and all at once, against the bare query that lists those events.
//
// An encrypted index of the measured home's 100,000 items (ModelMix::Measured: 25,000 contact
// cards, 35,000 events with three guests each, 40,000 open reminders), with a few private cards,
// is opened by a model whose readers hand the same items over at launch. A screen is the first 60 events
// of today. Rounds take in turns the people of those rows asked row by row (one `people` call
// each), the same asked at once (`peopleOf`) and the `events` query of the screen alone, each
// round in another order, so that none always finds the index's pages as another left them.
// p50 and p95 of each are printed with the ratio of the p50s to the query's; the goal for the
// people of a screen is a ratio of at most 2. Last, the people asked at once just after a card
// was written, when the index files the cards' handles again.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-event-people-bench [rounds]

#include "BenchSupport.h"
#include "ModelMix.h"
#include "Model/DayQueries.h"
#include "Model/ItemQueries.h"
#include "ModelRun.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using Bench::fail;
namespace Measured = ModelMix::Measured;

const QByteArray indexKey(32, 'k');
constexpr qsizetype screen = 60;

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = Bench::positiveArgument(argc, argv, 1, 20, "rounds");

    const QString path = scratch.filePath(QStringLiteral("event-people.db"));
    const QHash<Source, QList<Item>> held = Measured::generated(Date::now());
    Bench::writeIndex(path, indexKey, held);
    {
        Index index(path, indexKey);
        for (int i = 0; i < Measured::privatePeople; ++i)
            index.setPrivate(held.value(Source::contacts).at(i * 997).id, true);
    }
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    const AppModel::Environment environment = Bench::itemsRun(defaults, scratch.filePath(QStringLiteral("support")), path, indexKey, held);
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
    if (!Bench::landed(model, std::chrono::minutes(5)))
        fail(QStringLiteral("the first imports did not land"));

    const Index &index = model.index();
    const Date from = model.days().day(0);
    const Date to = model.days().day(1);
    const QList<Item> rows = index.events(from, to).mid(0, screen);
    if (rows.size() < screen)
        fail(QStringLiteral("today holds fewer than %1 events").arg(screen));

    const QHash<QString, QList<Item>> together = model.items().peopleOf(rows);
    for (const Item &event : rows) {
        if (model.items().people(event) != together.value(event.id))
            fail(QStringLiteral("asked at once, %1 has other people than alone").arg(event.id));
    }

    qsizetype rowPeople = 0, batchPeople = 0, listed = 0;
    const auto rowByRow = [&] {
        for (const Item &event : rows)
            rowPeople += model.items().people(event).size();
    };
    const auto atOnce = [&] {
        for (const QList<Item> &people : model.items().peopleOf(rows))
            batchPeople += people.size();
    };
    const auto query = [&] { listed += index.events(from, to).size(); };
    struct Measure {
        std::function<void()> work;
        QList<double> times;
    };
    Measure measures[] = {{rowByRow, {}}, {atOnce, {}}, {query, {}}};
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 3; ++turn) {
            Measure &measure = measures[(round + turn) % 3];
            measure.times.append(Bench::timed(measure.work));
        }
    }
    // The first lookup after a card is written files the cards again.
    QList<double> refiled;
    for (int round = 0; round < std::min(rounds, 5); ++round) {
        model.index().upsert(held.value(Source::contacts).at(round));
        refiled.append(Bench::timed(atOnce));
    }
    if (rowPeople == 0 || listed == 0)
        fail(QStringLiteral("the rows have no people"));
    if (batchPeople == 0)
        fail(QStringLiteral("asked at once, the rows have no people"));

    std::printf("%d items (%d contacts, %d events, %d reminders), %d rounds, %lld rows on the screen\n",
                Measured::contactCount + Measured::eventCount + Measured::reminderCount, Measured::contactCount, Measured::eventCount,
                Measured::reminderCount, rounds,
                static_cast<long long>(rows.size()));
    Bench::reportAgainst("people row by row", measures[0].times, measures[2].times, "the screen's events query");
    Bench::reportAgainst("people at once", measures[1].times, measures[2].times, "the screen's events query");
    std::printf("people at once just after a card was written: p50 %s ms over %lld writes\n",
                Bench::number(Bench::percentile(refiled, 0.5), 2).c_str(), static_cast<long long>(refiled.size()));
    return 0;
}
