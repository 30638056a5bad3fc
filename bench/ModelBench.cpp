// What the app model's page queries cost over the SQL they run.
//
// An encrypted index of 100,000 items (2,000 contact cards whose numbers and addresses the
// messages, mail and calls carry; 8,000 events over a year around today; 5,000 reminders;
// notes, files; 20 private people and 200 private items) is opened by a model whose readers
// hand the same items over at launch. Most reminders that fell due are done, as people's are.
// Each query is timed on the model, and beside it the same statements on a bare SQLCipher
// connection to the file, every column of every row read.
//
// The bare statements are the model's own: one call of each query is traced on the model's
// connection and the statements are kept with their values written in, so the baseline runs
// exactly the SELECTs the model ran. The bare connection has the index's page cache and the two
// SQL functions without which those statements do not run (the substring and handle tests);
// the index's ranking function is FTS5's own bm25 there, which it computes the same way. Rounds alternate model and bare; p50 and p95 of each are
// printed with the ratio of the p50s. The goal is a ratio of at most 2 and a p95 under 16 ms.
//
// Before the queries, starts of a model over the same index are timed in turns: one whose
// readers' stores all changed since the last import (every source is read and landed, as every
// start did before stores were compared), and one whose stores are unchanged (nothing is read).
// Wall time from construction until every source counts as imported and the process's CPU time
// over the same span, p50 of each.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-model-bench [rounds] [start rounds]

#include "BenchSupport.h"
#include "Model/AlertList.h"
#include "Model/DayQueries.h"
#include "Model/ItemQueries.h"
#include "Support/ScratchHome.h"
#include "ModelMix.h"
#include "ModelRun.h"

#include "Index/HandleMatch.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Index/TextMatch.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"
#include "Defaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bench::fail;

const QByteArray indexKey(32, 'k');
constexpr std::chrono::milliseconds waitLimit = std::chrono::minutes(5);

// ---- The index ----

using namespace ModelMix;

// ---- Tracing the model's statements ----

// The file whose connections are traced, and the statements of the call being recorded.
std::string tracedFile;
bool recording = false;
std::vector<std::string> recorded;

int traceStatement(unsigned, void *, void *statement, void *sql)
{
    // "--" starts the statements that run inside another one, which the bare run of the
    // outer one runs too.
    if (!recording || std::string_view(static_cast<const char *>(sql)).starts_with("--"))
        return 0;
    if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement))) {
        std::string text(sql);
        sqlite3_free(sql);
        const std::string ranked = "relevance(items_fts)";
        for (std::size_t at = text.find(ranked); at != std::string::npos; at = text.find(ranked, at))
            text.replace(at, ranked.size(), "bm25(items_fts)");
        recorded.push_back(std::move(text));
    }
    return 0;
}

// Runs at every connection's open; traces those to the model's file.
int traceModelConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    const char *file = sqlite3_db_filename(db, "main");
    if (file && tracedFile == file)
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

// Runs the statements on the bare connection, reading every column; answers the rows read.
qsizetype replay(sqlite3 *db, const std::vector<std::string> &statements)
{
    qsizetype rows = 0;
    for (const std::string &sql : statements) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            fail(QStringLiteral("the bare connection cannot run: %1").arg(QString::fromStdString(sql)));
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            ++rows;
            const int columns = sqlite3_column_count(statement);
            for (int column = 0; column < columns; ++column) {
                switch (sqlite3_column_type(statement, column)) {
                case SQLITE_INTEGER: (void)sqlite3_column_int64(statement, column); break;
                case SQLITE_FLOAT: (void)sqlite3_column_double(statement, column); break;
                case SQLITE_TEXT: (void)QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                                          sqlite3_column_bytes(statement, column));
                    break;
                case SQLITE_BLOB: (void)QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                                   sqlite3_column_bytes(statement, column));
                    break;
                default: break;
                }
            }
        }
        if (step != SQLITE_DONE)
            fail(QStringLiteral("the bare connection failed on: %1").arg(QString::fromStdString(sql)));
        sqlite3_finalize(statement);
    }
    return rows;
}

// ---- Starts ----

// A reader that hands over its items at once and whose store carries the given stamp.
class StampedConnector final : public Connector {
public:
    StampedConnector(Source source, QList<Item> items, QString store) : Connector(source), items(std::move(items)), store(std::move(store)) {}
    Access access() const override { return Access::granted; }
    QCoro::Task<bool> requestAccess() const override { co_return true; }
    QCoro::Task<QList<Item>> fetch() const override { co_return items; }
    std::optional<QString> stamp() const override { return store; }

private:
    QList<Item> items;
    QString store;
};

double cpuSeconds()
{
    struct timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// ---- Timing ----

struct Query {
    const char *name;
    // Runs the model's query; answers how many things it gave.
    std::function<qsizetype()> run;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    QCoreApplication app(argc, argv);
    const int rounds = Bench::positiveArgument(argc, argv, 1, 200, "rounds");
    const int startRounds = Bench::positiveArgument(argc, argv, 2, 3, "start rounds");

    const QString path = scratch.filePath(QStringLiteral("model.db"));
    tracedFile = QFile::encodeName(path).toStdString();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceModelConnection));

    // The index starts where a relaunch starts: connected, holding the last read, marks set.
    const QHash<Source, QList<Item>> held = generated(Date::now());
    {
        Index index(path, indexKey);
        for (auto source = held.cbegin(); source != held.cend(); ++source) {
            index.replace(source.key(), source.value());
            index.setEnabled(source.key(), true);
        }
        for (int i = 0; i < privatePeople; ++i)
            index.setPrivate(held.value(Source::contacts).at(i * 97).id, true);
        for (int i = 0; i < privateItems; ++i)
            index.setPrivate(held.value(Source::messages).at(i * 150).id, true);
    }

    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    {
        QList<double> changedWall, changedCpu, sameWall, sameCpu;
        QString store;
        const auto start = [&](QList<double> &wall, QList<double> &cpu) {
            AppModel::Environment environment;
            environment.defaults = &defaults;
            environment.support = scratch.filePath(QStringLiteral("support"));
            environment.openIndex = [&path](const QString &, bool) {
                return IndexOpener::Opened{std::make_unique<Index>(path, indexKey), std::nullopt};
            };
            environment.makeConnector = [&held, &store](Source source, EventStore *) {
                return std::make_unique<StampedConnector>(source, held.value(source), store);
            };
            const double cpuBefore = cpuSeconds();
            wall.append(Bench::timed([&] {
                AppModel starting(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
                if (!Bench::landed(starting, waitLimit))
                    fail(QStringLiteral("a start's imports did not land"));
                cpu.append((cpuSeconds() - cpuBefore) * 1000);
            }));
        };
        for (int round = 0; round < startRounds; ++round) {
            store = QStringLiteral("store %1").arg(round);
            start(changedWall, changedCpu);
            start(sameWall, sameCpu);
        }
        std::printf("%d starts of each kind over %d items; p50 in ms\n", startRounds,
                    contactCount + messageCount + mailCount + callCount + eventCount + reminderCount + noteCount + fileCount);
        std::printf("%-28s %9s %9s\n", "start", "wall", "cpu");
        std::printf("%-28s %9s %9s\n", "every store changed", Bench::number(Bench::percentile(changedWall, 0.5), 1).c_str(),
                    Bench::number(Bench::percentile(changedCpu, 0.5), 1).c_str());
        std::printf("%-28s %9s %9s\n", "nothing changed", Bench::number(Bench::percentile(sameWall, 0.5), 1).c_str(),
                    Bench::number(Bench::percentile(sameCpu, 0.5), 1).c_str());
    }

    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = scratch.filePath(QStringLiteral("support"));
    environment.openIndex = [&path](const QString &, bool) { return IndexOpener::Opened{std::make_unique<Index>(path, indexKey), std::nullopt}; };
    environment.makeConnector = [&held](Source source, EventStore *) { return std::make_unique<Bench::ReadyConnector>(source, held.value(source)); };
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
    if (!Bench::landed(model, waitLimit))
        fail(QStringLiteral("the first imports did not land"));
    if (model.problem())
        fail(QStringLiteral("the launch reported: %1").arg(*model.problem()));

    // A person with a full name and handles, and an event that names topics and a person.
    const Item person = held.value(Source::contacts).at(41);
    const QList<Item> today = model.days().events(model.days().day(0));
    if (today.isEmpty())
        fail(QStringLiteral("no event today"));
    const Item event = today.last();

    const std::vector<Query> queries{
        {"events today", [&] { return model.days().events(model.days().day(0)).size(); }},
        {"reminders today", [&] { return model.days().reminders(model.days().day(0)).size(); }},
        {"nextUp", [&] { return qsizetype(model.days().nextUp().has_value()); }},
        {"happeningNow", [&] { return qsizetype(model.days().happeningNow().has_value()); }},
        {"todayCount", [&] { return qsizetype(model.days().todayCount()); }},
        {"alerts", [&] { return model.alerts().alerts().size(); }},
        {"stream", [&] { return model.items().stream(std::nullopt).size(); }},
        {"touchedToday", [&] { return model.items().touchedToday().size(); }},
        {"activePeople", [&] { return model.items().activePeople().size(); }},
        {"linked (a person)", [&] { return model.items().linked(person).size(); }},
        {"links (an event)", [&] { return model.items().links(event).size(); }},
    };

    sqlite3 *bare = nullptr;
    if (sqlite3_open_v2(tracedFile.c_str(), &bare, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(QStringLiteral("the bare connection does not open"));
    const QByteArray pragma = "PRAGMA key = \"x'" + indexKey.toHex() + "'\";";
    if (sqlite3_exec(bare, pragma.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("the bare connection takes no key"));
    if (sqlite3_exec(bare, "PRAGMA cache_size=-262144", nullptr, nullptr, nullptr) != SQLITE_OK
        || TextMatch::install(bare) != SQLITE_OK || HandleMatch::install(bare) != SQLITE_OK)
        fail(QStringLiteral("the bare connection cannot be set up"));

    std::printf("%d rounds over %d items; times in ms\n", rounds,
                contactCount + messageCount + mailCount + callCount + eventCount + reminderCount + noteCount + fileCount);
    std::printf("%-20s %7s %6s %9s %9s %9s %9s %6s\n", "query", "results", "rows", "model p50", "model p95", "bare p50",
                "bare p95", "ratio");
    for (const Query &query : queries) {
        // The statements of a warm call: the first may fill what the index keeps between calls.
        query.run();
        recorded.clear();
        recording = true;
        const qsizetype results = query.run();
        recording = false;
        const std::vector<std::string> statements = recorded;
        if (statements.empty())
            fail(QStringLiteral("%1 ran no statement").arg(QLatin1String(query.name)));
        const qsizetype rows = replay(bare, statements);

        QList<double> modelTimes, bareTimes;
        for (int round = 0; round < rounds; ++round) {
            modelTimes.append(Bench::timed([&] {
                if (query.run() != results)
                    fail(QStringLiteral("%1 changed its answer").arg(QLatin1String(query.name)));
            }));
            bareTimes.append(Bench::timed([&] { replay(bare, statements); }));
        }
        const double modelMedian = Bench::percentile(modelTimes, 0.5);
        const double bareMedian = Bench::percentile(bareTimes, 0.5);
        std::printf("%-20s %7lld %6lld %9s %9s %9s %9s %6s\n", query.name, static_cast<long long>(results),
                    static_cast<long long>(rows), Bench::number(modelMedian, 2).c_str(), Bench::number(Bench::percentile(modelTimes, 0.95), 2).c_str(),
                    Bench::number(bareMedian, 2).c_str(), Bench::number(Bench::percentile(bareTimes, 0.95), 2).c_str(),
                    Bench::number(modelMedian / bareMedian, 2).c_str());
    }
    sqlite3_close_v2(bare);
    return 0;
}
