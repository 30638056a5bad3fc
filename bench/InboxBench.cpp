// The Inbox page over a large index: its update against the one read its list stands on.
//
// The model benchmark's index of 100,000 items (ModelMix: chats, mail, calls, notes, files,
// events, reminders and contact cards, with private people and items) is opened by a model whose
// readers hand the same items over at launch. One Inbox page is on screen offscreen. Rounds
// alternate each measure with its baseline, `AppModel::recent` of the Inbox apps at 300:
// - the page update after an index change (the view-model worked out with the unread counts of
//   the three apps, and whatever changed set, laid out and painted);
// - a segment chosen, Mail and All in turn (every row set again, laid out and painted).
// Each runs the event loop until it is idle, so none of its work is left to the next measure.
// p50 and p95 of each are printed with the ratio of the p50s; the goal is a ratio of at most 2.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-inbox-bench [rounds]

#include "BenchSupport.h"
#include "Model/ItemQueries.h"
#include "ModelMix.h"
#include "ModelRun.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"
#include "Views/Inbox/InboxView.h"
#include "Views/Main/ModelParts.h"

#include <QApplication>
#include <QTemporaryDir>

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

    const QString path = scratch.filePath(QStringLiteral("inbox.db"));
    const QHash<Source, QList<Item>> held = ModelMix::generated(Date::now());
    {
        Index index(path, indexKey);
        for (auto source = held.cbegin(); source != held.cend(); ++source) {
            index.replace(source.key(), source.value());
            index.setEnabled(source.key(), true);
        }
        for (int i = 0; i < ModelMix::privatePeople; ++i)
            index.setPrivate(held.value(Source::contacts).at(i * 97).id, true);
        for (int i = 0; i < ModelMix::privateItems; ++i)
            index.setPrivate(held.value(Source::messages).at(i * 150).id, true);
    }
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = scratch.filePath(QStringLiteral("support"));
    environment.openIndex = [&path](const QString &, bool) { return IndexOpener::Opened{std::make_unique<Index>(path, indexKey), std::nullopt}; };
    environment.makeConnector = [&held](Source source, EventStore *) { return std::make_unique<Bench::ReadyConnector>(source, held.value(source)); };
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
    if (!Bench::landed(model, std::chrono::minutes(5)))
        fail(QStringLiteral("the first imports did not land"));

    InboxView page({.rows = ModelParts::rows(model),
                    .items = model.items(),
                    .sources = model.sources(),
                    .changes = model.changes(),
                    .shell = [&model](QWidget &filter, QWidget &list, std::function<void()> close, ListPaneShell::Entrance entrance,
                                      QWidget *parent) { return new ListPaneShell(ModelParts::detail(model), filter, list, std::move(close), entrance, parent); }});
    page.resize(1400, 900);
    page.show();
    app.processEvents();
    const qsizetype listed = page.page().shown().rows.size();
    if (listed == 0)
        fail(QStringLiteral("the page lists nothing"));

    QList<double> update, updateBare, segment, segmentBare;
    qsizetype read = 0;
    const auto bare = [&] { read += model.items().recent(SourceInfo::inbox(), std::nullopt, InboxPage::limit).size(); };
    for (int round = 0; round < rounds; ++round) {
        // An index change: the page is drawn again in the next turn of the event loop.
        update.append(Bench::timed([&] {
            model.bumpRevision();
            Bench::settle();
        }));
        updateBare.append(Bench::timed(bare));
        // A segment chosen as its click chooses it: the rows are set at once, laid out and painted
        // in the turn of the event loop that follows.
        segment.append(Bench::timed([&] {
            page.choose(round % 2 == 0 ? std::optional<Source>(Source::mail) : std::nullopt);
            Bench::settle();
        }));
        segmentBare.append(Bench::timed(bare));
    }
    if (read == 0)
        fail(QStringLiteral("the queries read nothing"));
    std::printf("%d items, %d rounds, %lld rows on the page, %s\n",
                ModelMix::contactCount + ModelMix::messageCount + ModelMix::mailCount + ModelMix::callCount + ModelMix::eventCount +
                    ModelMix::reminderCount + ModelMix::noteCount + ModelMix::fileCount,
                rounds, static_cast<long long>(listed), qPrintable(page.subtitle()));
    Bench::reportAgainst("page update", update, updateBare, "recent of the Inbox apps at 300");
    Bench::reportAgainst("segment chosen", segment, segmentBare, "recent of the Inbox apps at 300");
    return 0;
}
