// What the app model's start-up and recount cost over the index work they cannot avoid.
//
// Start-up: a demo model made until its start tasks have run (30 sources × 300 generated items,
// the 5 demo private marks), against a bare run of the same index work: open the demo index,
// replace the same items, make the state reads of start-up.
// Recount: refreshCounts over 100,000 items with 3 private people, against one grouped count of
// the items on a bare connection to the same file.
// Run: build/bin/quillory-appmodel-bench [rounds]

#include "Defaults.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int perSource = 300;

Item generated(Source source, int i)
{
    Item item;
    item.id = rawValue(source) + QLatin1Char(':') + QString::number(i);
    item.source = source;
    item.title = QStringLiteral("Item %1 of %2").arg(i).arg(rawValue(source));
    item.snippet = QStringLiteral("a few words about item %1").arg(i);
    item.container = QStringLiteral("Folder %1").arg(i % 12);
    item.modified = Date{700000000.0 + i * 60};
    item.handles = {QStringLiteral("person%1@example.com").arg(i % 400), QStringLiteral("+1555%1").arg(1000000 + i % 900)};
    item.kind = QStringLiteral("note");
    return item;
}

class GeneratedDemo final : public DemoData {
public:
    QList<Item> items(Source source) const override
    {
        QList<Item> items;
        for (int i = 0; i < perSource; ++i)
            items.append(generated(source, i));
        return items;
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string number(double value, int decimals)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
    return std::string(buffer, end);
}

template <class Work>
double timed(Work &&work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void bareStart(const QString &folder, const QList<QList<Item>> &items)
{
    IndexOpener::Opened opened = IndexOpener::open(folder, true);
    Index &index = *opened.index;
    for (Source source : SourceInfo::allCases()) {
        index.replace(source, items.at(int(source)));
        index.setEnabled(source, true);
    }
    index.enabledSources();
    index.dismissed();
    index.privateIDs();
    index.privateHandles();
    for (Source source : SourceInfo::allCases())
        index.count(source);
    index.projects();
    index.memberCounts();
    index.plans();
    index.pref(QStringLiteral("side.projects"));
    index.pref(QStringLiteral("side.apps"));
}

void modelStart(const QString &folder, Defaults &defaults, const std::shared_ptr<const DemoData> &demo)
{
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = folder;
    environment.demoData = demo;
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo")}), environment);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 7;
    if (argc > 1)
        std::from_chars(argv[1], argv[1] + std::char_traits<char>::length(argv[1]), rounds);
    QTemporaryDir scratch;
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));

    const auto demo = std::make_shared<const GeneratedDemo>();
    QList<QList<Item>> items;
    for (Source source : SourceInfo::allCases())
        items.append(demo->items(source));

    std::vector<double> model, bare, ratios;
    for (int round = 0; round < rounds; ++round) {
        const double m = timed([&] { modelStart(scratch.filePath(QStringLiteral("model")), defaults, demo); });
        const double b = timed([&] { bareStart(scratch.filePath(QStringLiteral("bare")), items); });
        model.push_back(m);
        bare.push_back(b);
        ratios.push_back(m / b);
    }
    std::printf("demo start-up, 30 sources x %d items: model %s ms, bare index work %s ms, ratio %s (medians of %d)\n",
                perSource, number(median(model), 1).c_str(), number(median(bare), 1).c_str(),
                number(median(ratios), 2).c_str(), rounds);

    // The recount over a large index with three private people.
    const QString path = scratch.filePath(QStringLiteral("large.db"));
    const QByteArray key(32, 'k');
    {
        Index index(path, key);
        const QList<Source> sources{Source::notes, Source::messages, Source::mail, Source::contacts, Source::calls};
        for (Source source : sources) {
            QList<Item> batch;
            for (int i = 0; i < 20000; ++i)
                batch.append(generated(source, i));
            index.replace(source, batch);
        }
        for (const char *person : {"contacts:1", "contacts:2", "contacts:3"})
            index.setPrivate(QLatin1String(person), true);
    }
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = scratch.filePath(QStringLiteral("large"));
    environment.openIndex = [&](const QString &, bool) { return IndexOpener::Opened{std::make_unique<Index>(path, key), std::nullopt}; };
    AppModel counted(LaunchOptions::parse({QStringLiteral("quillory")}), environment);

    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray pragma = "PRAGMA key = \"x'" + key.toHex() + "'\";";
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
    std::vector<double> recount, grouped, recountRatios;
    for (int round = 0; round < rounds; ++round) {
        const double r = timed([&] { counted.refreshCounts(); });
        const double g = timed([&] {
            sqlite3_exec(db, "SELECT source, count(*) FROM items GROUP BY source", [](void *, int, char **, char **) { return 0; },
                         nullptr, nullptr);
        });
        recount.push_back(r);
        grouped.push_back(g);
        recountRatios.push_back(r / g);
    }
    sqlite3_close_v2(db);
    std::printf("refreshCounts, 100,000 items, 3 private people: %s ms, one grouped count %s ms, ratio %s (medians of %d)\n",
                number(median(recount), 1).c_str(), number(median(grouped), 1).c_str(), number(median(recountRatios), 1).c_str(),
                rounds);
    return 0;
}
