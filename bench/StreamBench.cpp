// The Stream page over a large index: its update, a tick of the clock, and the item pane, each
// against the model queries they stand on.
//
// The model benchmark's index of 100,000 items (ModelMix: notes, files, chats, mail, calls,
// events, reminders and contact cards, with private people and items) is opened by a model whose
// readers hand the same items over at launch. One Stream page is on screen offscreen. Rounds
// alternate each measure with its baseline:
// - the page update after an index change (the view-model worked out, the blocks and cells set,
//   and whatever changed laid out and painted) against `AppModel::stream` alone, and against the
//   two reads the page makes, `AppModel::stream` and the due card's `AppModel::reminders`;
// - a tick of the clock with a note that names people in the pane (the due card's overdue marks
//   worked out again, nothing read) against `AppModel::stream` alone;
// - the pane on that note, built, laid out and painted, against `AppModel::links` plus
//   `AppModel::activePeople`.
// Each measure serves the event loop until it is idle, so none of its work is left to the next.
// p50 and p95 of each are printed with the ratio of the p50s; the goal is a ratio of at most 2.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-stream-bench [rounds]

#include "BenchSupport.h"
#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "ModelMix.h"
#include "ModelRun.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"
#include "Model/PageRefresh.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Stream/StreamView.h"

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

    const QString path = scratch.filePath(QStringLiteral("stream.db"));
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

    // The newest note: it names a person ("Ask <name> about ..."), whose card is among the people.
    const Item note = held.value(Source::notes).first();
    if (model.items().links(note).isEmpty())
        fail(QStringLiteral("the note links nothing"));

    // The page alone for its update; the pane's own reads are measured on their own below.
    StreamView page({.rows = ModelParts::rows(model),
                     .page = {.items = model.items(),
                              .sources = model.sources(),
                              .time = model.time(),
                              .privacy = model.privacy(),
                              .openStacks = [&model] { return model.openStacks(); }},
                     .changes = model.changes(),
                     .setOpenStacks = [&model](const QSet<QString> &open) { model.setOpenStacks(open); },
                     .followStacks = [&model](PageRefresh &refresh) { refresh.follow(model, &AppModel::openStacksChanged); },
                     .shell = [&model](QWidget &filter, QWidget &list, std::function<void()> close, ListPaneShell::Entrance entrance,
                                       QWidget *parent) { return new ListPaneShell(ModelParts::detail(model), filter, list, std::move(close), entrance, parent); },
                     .demo = model.demo()});
    page.resize(1400, 900);
    page.show();
    Bench::settle();

    QList<double> update, updateBare, updateReads, tick, tickBare, pane, paneBare;
    qsizetype read = 0;
    // An index change: the page is drawn again from the event loop, served until it is idle.
    for (int round = 0; round < rounds; ++round) {
        update.append(Bench::timed([&] {
            model.bumpRevision();
            Bench::settle();
        }));
        updateBare.append(Bench::timed([&] { read += model.items().stream(std::nullopt).size(); }));
        updateReads.append(Bench::timed([&] { read += model.items().stream(std::nullopt).size() + model.days().reminders(model.days().day(0)).size(); }));
    }
    // The clock's tick with the note in the pane.
    page.pick(note.id);
    Bench::settle();
    if (!page.pane())
        fail(QStringLiteral("the pane did not open"));
    for (int round = 0; round < rounds; ++round) {
        tick.append(Bench::timed([&] {
            ModelSeam::setNow(model, model.time().now().adding(15));
            Bench::settle();
        }));
        tickBare.append(Bench::timed([&] { read += model.items().stream(std::nullopt).size(); }));
        pane.append(Bench::timed([&] {
            DetailPaneView shown(ModelParts::detail(model), note, [] {});
            shown.resize(DetailPaneView::paneWidth, 900);
            shown.show();
            Bench::settle();
        }));
        paneBare.append(Bench::timed([&] { read += model.items().links(note).size() + model.items().activePeople().size(); }));
    }
    if (read == 0)
        fail(QStringLiteral("the queries read nothing"));
    std::printf("%d items, %d rounds, %lld items on the page\n",
                ModelMix::contactCount + ModelMix::messageCount + ModelMix::mailCount + ModelMix::callCount + ModelMix::eventCount +
                    ModelMix::reminderCount + ModelMix::noteCount + ModelMix::fileCount,
                rounds, static_cast<long long>(page.page().shown().items.size()));
    Bench::reportAgainst("page update", update, updateBare, "stream alone");
    Bench::reportAgainst("page update", update, updateReads, "stream and the due card's reminders");
    Bench::reportAgainst("clock tick", tick, tickBare, "stream alone");
    Bench::reportAgainst("pane on a note naming people", pane, paneBare, "links and active people");
    return 0;
}
