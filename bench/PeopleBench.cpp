// The People page over a large index: its update against the model query it stands on.
//
// The model benchmark's index of 100,000 items (ModelMix: notes, files, chats, mail, calls,
// events, reminders and contact cards, with private people and items) is opened by a model whose
// readers hand the same items over at launch. One People page is on screen offscreen. Rounds
// alternate the page update after an index change (the view-model worked out with its trails, the
// rows set, and whatever changed laid out and painted) with what it stands on alone: the ranking
// (`ItemQueries::rankedPeople`) and a read of as many cards as the page shows.
// p50 and p95 of each are printed with the ratio of the p50s; the goal is a ratio of at most 2.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-people-bench [rounds]

#include "BenchSupport.h"
#include "Model/ItemQueries.h"
#include "ModelMix.h"
#include "ModelRun.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"
#include "Views/Main/ModelParts.h"
#include "Views/People/PeopleView.h"
#include "Views/Rows/ListRow.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowParts.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using Bench::fail;

const QByteArray indexKey(32, 'k');

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = Bench::positiveArgument(argc, argv, 1, 50, "rounds");

    const QString path = scratch.filePath(QStringLiteral("people.db"));
    const QHash<Source, QList<Item>> held = ModelMix::generated(Date::now());
    Bench::writeIndex(path, indexKey, held);
    {
        Index index(path, indexKey);
        for (int i = 0; i < ModelMix::privatePeople; ++i)
            index.setPrivate(held.value(Source::contacts).at(i * 97).id, true);
        for (int i = 0; i < ModelMix::privateItems; ++i)
            index.setPrivate(held.value(Source::messages).at(i * 150).id, true);
    }
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    const AppModel::Environment environment = Bench::itemsRun(defaults, scratch.filePath(QStringLiteral("support")), path, indexKey, held);
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
    if (!Bench::landed(model, std::chrono::minutes(5)))
        fail(QStringLiteral("the first imports did not land"));

    PeopleView page(ModelParts::rows(model), model.items(), model.sources(), model.changes());
    page.resize(1000, 900);
    page.show();
    Bench::settle();
    const qsizetype rows = page.list().rows().size();
    qsizetype shown = 0;
    for (const ListRow &row : page.list().rows())
        shown += row.as<PersonRow>() != nullptr;
    if (shown == 0)
        fail(QStringLiteral("nobody is active"));

    QList<double> update, bare;
    qsizetype read = 0;
    // An index change: the page is drawn again from the event loop, served until it is idle.
    for (int round = 0; round < rounds; ++round) {
        update.append(Bench::timed([&] {
            model.bumpRevision();
            Bench::settle();
        }));
        bare.append(Bench::timed([&] {
            const QList<ItemQueries::PersonRank> ranked = model.items().rankedPeople();
            QList<qint64> cards;
            for (qsizetype at = 0; at < std::min(shown, ranked.size()); ++at)
                cards.append(ranked.at(at).row);
            read += model.index().itemsAt(cards).size();
        }));
    }
    if (read == 0)
        fail(QStringLiteral("the query read nothing"));

    std::printf("%d items, %d rounds, %lld rows on the page\n",
                ModelMix::contactCount + ModelMix::messageCount + ModelMix::mailCount + ModelMix::callCount + ModelMix::eventCount +
                    ModelMix::reminderCount + ModelMix::noteCount + ModelMix::fileCount,
                rounds, static_cast<long long>(rows));
    Bench::reportAgainst("page update", update, bare, "the ranking and the cards shown alone");
    return 0;
}
