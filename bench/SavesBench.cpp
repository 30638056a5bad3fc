// The Saves page over 100,000 Safari bookmarks: its update offscreen against the index read it
// stands on.
//
// An encrypted index holds 100,000 Safari bookmarks in 40 folders (with a few reading-list links
// and tabs beside them) and is opened by a model whose Safari reader hands the same items over at
// launch. One Saves page is on screen offscreen. Rounds alternate a new page made, shown and
// painted (its first screen), the page update after an index change (every Safari list counted
// and read as far as its block shows, the private ones left out, the blocks worked out, the rows
// set, laid out and painted), and the Safari reads the page makes alone. p50 and p95 of each are
// printed with the ratio of the p50s; the goal is a ratio of at most 2.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-saves-bench [rounds]

#include "BenchSupport.h"
#include "ModelRun.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Index/Index.h"
#include "Model/ItemQueries.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"
#include "Model/WriteBacks.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowParts.h"
#include "Views/Saves/SavesView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <tuple>

namespace {

using Bench::fail;

const QByteArray indexKey(32, 'k');
constexpr int bookmarkCount = 100000;
constexpr int folderCount = 40;
constexpr int readingCount = 60;
constexpr int tabCount = 40;

QList<Item> safari(Date now)
{
    QList<Item> items;
    const auto add = [&items, now](const QString &key, const QString &kind, int i, const QString &container) {
        Item item;
        item.id = QStringLiteral("safari:") + key;
        item.source = Source::safari;
        item.kind = kind;
        item.title = QStringLiteral("Page %1 about the garden").arg(i);
        item.url = QStringLiteral("https://www.site%1.example/path/%2").arg(i % 997).arg(i);
        item.container = container;
        item.modified = now.adding(-60.0 * i);
        items.append(item);
        return &items.last();
    };
    for (int i = 0; i < bookmarkCount; ++i)
        add(QStringLiteral("bm:%1").arg(i), QStringLiteral("bookmark"), i, QStringLiteral("Folder %1").arg(i % folderCount));
    for (int i = 0; i < readingCount; ++i)
        add(QStringLiteral("rl:%1").arg(i), QStringLiteral("reading"), i, QString())->unread = i % 4 == 0;
    for (int i = 0; i < tabCount; ++i)
        add(QStringLiteral("tab:%1").arg(i), QStringLiteral("tab"), i, QStringLiteral("Group %1").arg(i % 3));
    return items;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = Bench::positiveArgument(argc, argv, 1, 30, "rounds");

    const QString path = scratch.filePath(QStringLiteral("saves.db"));
    const QHash<Source, QList<Item>> held{{Source::safari, safari(Date::now())}};
    Bench::writeIndex(path, indexKey, held);
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}),
                   Bench::itemsRun(defaults, scratch.filePath(QStringLiteral("support")), path, indexKey, held));
    if (!Bench::landed(model, std::chrono::minutes(5)))
        fail(QStringLiteral("the first import did not land"));

    const SavesPage::Parts parts{.sources = model.sources(),
                                 .items = model.items(),
                                 .demo = model.demoState(),
                                 .actions = model.actions(),
                                 .isInstalled = [&model](const QString &bundleID) { return model.isInstalled(bundleID); }};
    SavesView page(ModelParts::rows(model), parts, model.changes(), model.demo());
    page.resize(1100, 900);
    page.show();
    Bench::settle();
    if (page.list().rows().size() < 30)
        fail(QStringLiteral("the page shows too little"));

    // What the page reads of Safari: each list counted and read as far as its block shows it, and
    // the tabs, which are grouped, read whole.
    const ItemQueries &items = model.items();
    const auto reads = [&items] {
        qsizetype read = 0;
        for (const auto &[kind, order, rows] : {std::tuple{"reading", Listing::Order::unreadFirst, 30}, std::tuple{"bookmark", Listing::Order::newest, 20}}) {
            const ItemPages pages = items.pages(Listing{.source = Source::safari, .kind = QLatin1String(kind), .order = order});
            read += pages.count + pages.read(Stretch{0, rows}).size();
        }
        for (const char *kind : {"tab", "cloudtab"})
            read += items.itemsOfKind(Source::safari, QLatin1String(kind)).size();
        return read;
    };
    QList<double> first, update, bare;
    qsizetype read = 0;
    for (int round = 0; round < rounds; ++round) {
        first.append(Bench::timed([&] {
            SavesView shown(ModelParts::rows(model), parts, model.changes(), model.demo());
            shown.resize(1100, 900);
            shown.show();
            Bench::settle();
        }));
        update.append(Bench::timed([&] {
            model.bumpRevision();
            Bench::settle();
        }));
        bare.append(Bench::timed([&] { read += reads(); }));
    }
    if (read < qsizetype(rounds) * bookmarkCount)
        fail(QStringLiteral("the bookmarks were not all counted"));
    std::printf("%d bookmarks, %d rounds, %lld rows on the page\n", bookmarkCount, rounds, static_cast<long long>(page.list().rows().size()));
    Bench::reportAgainst("first screen", first, bare, "the Safari reads");
    Bench::reportAgainst("page update", update, bare, "the Safari reads");
    return 0;
}
