// The Photos page over a library of 100,000 photos: its first screen and its update against the
// model reads they stand on.
//
// An index of 100,000 photos (every 20th a video with its length, every 50th a favourite, dated
// a minute apart) is opened by a model whose reader hands the same photos over at launch. The
// Photos page is on screen offscreen, its first rows of tiles in view. Rounds alternate a new page
// made, shown and painted (its first screen), the page update after an index change (the
// view-model worked out, the grids' first tiles read and set, what changed laid out and painted,
// the tiles in view asking for their pictures), and the reads the first screen makes alone (both
// grids counted, the first stretch of favourites read). p50 and p95 of each are printed with the
// ratio of the p50s; the goal is a ratio of at most 2.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data or
// photo library.
// Run: build/bin/quillory-photos-bench [rounds]

#include "BenchSupport.h"
#include "Model/ItemQueries.h"
#include "ModelRun.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"
#include "Model/WriteBacks.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/RowParts.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

using Bench::fail;

const QByteArray indexKey(32, 'k');
constexpr int photoCount = 100000;

QList<Item> photos(Date now)
{
    QList<Item> items;
    items.reserve(photoCount);
    for (int i = 0; i < photoCount; ++i) {
        const bool video = i % 20 == 0;
        items.append(Item{.id = QStringLiteral("photos:b%1").arg(i),
                          .source = Source::photos,
                          .title = video ? QStringLiteral("Video") : QStringLiteral("Photo"),
                          .snippet = video ? QStringLiteral("0:%1").arg(10 + i % 50) : QString(),
                          .url = QStringLiteral("B%1/L0/001").arg(i),
                          .modified = now.adding(-60.0 * i),
                          .kind = i % 50 == 0 ? QStringLiteral("favorite") : QStringLiteral("recent")});
    }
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

    const QString path = scratch.filePath(QStringLiteral("photos.db"));
    const QHash<Source, QList<Item>> held{{Source::photos, photos(Date::now())}};
    Bench::writeIndex(path, indexKey, held);
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    const AppModel::Environment environment = Bench::itemsRun(defaults, scratch.filePath(QStringLiteral("support")), path, indexKey, held);
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
    if (!Bench::landed(model, std::chrono::minutes(5)))
        fail(QStringLiteral("the first imports did not land"));
    if (model.items().all(Source::photos).size() != photoCount)
        fail(QStringLiteral("the index does not hold every photo"));

    const AppListPage::Parts parts{
        .sources = model.sources(), .items = model.items(), .days = model.days(), .actions = model.actions(), .plans = model.planRunner()};
    AppListView page(ModelParts::rows(model), parts, model.changes(), model.demo(), Source::photos);
    page.resize(1400, 900);
    page.show();
    Bench::settle();

    // What the page reads for its first screen: both grids counted, and the favourites' first
    // tiles (the first grid fills the screen).
    const auto reads = [&model] {
        const ItemPages latest = model.items().pages(Listing{.source = Source::photos});
        const ItemPages favorites = model.items().pages(Listing{.source = Source::photos, .kind = QStringLiteral("favorite")});
        return latest.count + favorites.read(Stretch{0, 64}).size();
    };
    QList<double> first, update, bare;
    qsizetype read = 0;
    for (int round = 0; round < rounds; ++round) {
        first.append(Bench::timed([&] {
            AppListView shown(ModelParts::rows(model), parts, model.changes(), model.demo(), Source::photos);
            shown.resize(1400, 900);
            shown.show();
            Bench::settle();
        }));
        update.append(Bench::timed([&] {
            model.bumpRevision();
            Bench::settle();
        }));
        bare.append(Bench::timed([&] { read += reads(); }));
    }
    if (read == 0)
        fail(QStringLiteral("the query read nothing"));
    std::printf("%d photos, %d rounds\n", photoCount, rounds);
    Bench::reportAgainst("first screen", first, bare, "its reads alone");
    Bench::reportAgainst("page update", update, bare, "its reads alone");
    return 0;
}
