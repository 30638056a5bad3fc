// Index throughput, the cost of synced commits, and search latency at 100,000 items.
//
// Replaces one source with generated items through the index, inserts the same rows through a
// bare SQLCipher connection (one prepared statement per table, one transaction) for comparison,
// with synchronous=FULL as the index runs and with NORMAL to show what syncing every commit
// costs a replace; times small writes of the user's own data (a private mark, a project saved,
// an item written again), each committed on its own; then builds the substring search's index,
// as the application does once an import has landed, and times searches over the filled index,
// each class of query beside the same queries through FTS5 alone on a bare connection to the
// same file. The files go to the temporary folder ($TMPDIR), which must be on a real disk for the
// sync figures to mean anything.
// An import in chunks (as the app lands a read) is timed beside the replace of the whole list,
// and the peak memory of each (VmHWM over the resident size before) is measured in a process of
// its own: "memory whole" holds the whole source as a list and replaces it, "memory chunks"
// makes and hands over one chunk at a time and lands them.
// Run: build/bin/quillory-index-bench [items] | build/bin/quillory-index-bench memory whole|chunks [items]

#include "BenchSupport.h"
#include "Fixtures/GeneratedNotes.h"

#include "Connectors/Connector.h"
#include "Index/Index.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace {

using GeneratedNotes::generate;
using Bench::number;
using GeneratedNotes::Vocabulary;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void check(int result, sqlite3 *db, const char *what)
{
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The same rows into the same items table through one prepared statement in one transaction;
// with withText, also into the same full-text table through a second statement, which is the
// whole of what the index's replace does.
// A bare connection with the index's settings but the given synchronous mode.
sqlite3 *bareConnection(const QString &path, const QByteArray &key, const char *synchronous)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db,
          "open");
    const QByteArray pragma = "PRAGMA key = \"x'" + key.toHex() + "'\"; PRAGMA journal_mode=WAL; PRAGMA synchronous=" +
                              QByteArray(synchronous) + "; PRAGMA cache_size=-262144;";
    check(sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr), db, "key");
    return db;
}

double bareInsert(const QString &path, const QByteArray &key, const QList<Item> &items, bool withText,
                  const char *synchronous)
{
    sqlite3 *db = bareConnection(path, key, synchronous);
    check(sqlite3_exec(db,
                       "CREATE TABLE items(id TEXT PRIMARY KEY, source TEXT NOT NULL, title TEXT NOT NULL, snippet TEXT "
                       "NOT NULL DEFAULT '', container TEXT NOT NULL DEFAULT '', color TEXT, start_at REAL, end_at REAL, "
                       "all_day INTEGER NOT NULL DEFAULT 0, due_at REAL, due_date_only INTEGER NOT NULL DEFAULT 0, done "
                       "INTEGER NOT NULL DEFAULT 0, handles TEXT NOT NULL DEFAULT '', url TEXT, modified_at REAL, body "
                       "TEXT NOT NULL DEFAULT '', kind TEXT NOT NULL DEFAULT '', unread INTEGER NOT NULL DEFAULT 0, files "
                       "TEXT NOT NULL DEFAULT '');"
                       "CREATE INDEX items_source ON items(source); CREATE INDEX items_start ON items(start_at);"
                       "CREATE INDEX items_due ON items(due_at); CREATE INDEX items_modified ON items(modified_at);"
                       "CREATE VIRTUAL TABLE items_fts USING fts5(id UNINDEXED, source UNINDEXED, title, snippet, "
                       "container, body, tokenize='unicode61 remove_diacritics 2');",
                       nullptr, nullptr, nullptr),
          db, "schema");

    const auto started = Clock::now();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *insert = nullptr;
    const QByteArray sql = "INSERT INTO items(" + Index::itemColumns().toUtf8() + ") VALUES(" +
                           Index::itemSlots().toUtf8() + ")";
    check(sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr), db, "prepare");
    sqlite3_stmt *fullText = nullptr;
    if (withText)
        check(sqlite3_prepare_v2(db, "INSERT INTO items_fts(id,source,title,snippet,container,body) VALUES(?,?,?,?,?,?)",
                                 -1, &fullText, nullptr),
              db, "prepare");
    auto text = [](sqlite3_stmt *statement, int column, const QString &value) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    auto date = [&](int column, const std::optional<Date> &value) {
        if (value)
            sqlite3_bind_double(insert, column, value->since1970());
        else
            sqlite3_bind_null(insert, column);
    };
    for (const Item &item : items) {
        sqlite3_reset(insert);
        text(insert, 1, item.id);
        text(insert, 2, rawValue(item.source));
        text(insert, 3, item.title);
        text(insert, 4, item.snippet);
        text(insert, 5, item.container);
        sqlite3_bind_null(insert, 6);
        date(7, item.start);
        date(8, item.end);
        sqlite3_bind_int(insert, 9, item.allDay);
        date(10, item.due);
        sqlite3_bind_int(insert, 11, item.dueIsDateOnly);
        sqlite3_bind_int(insert, 12, item.done);
        text(insert, 13, item.handles.join(QLatin1Char(' ')));
        sqlite3_bind_null(insert, 14);
        date(15, item.modified);
        text(insert, 16, item.body);
        text(insert, 17, item.kind);
        sqlite3_bind_int(insert, 18, item.unread);
        text(insert, 19, Attached::stored(item.files));
        check(sqlite3_step(insert), db, "insert");
        if (fullText) {
            sqlite3_reset(fullText);
            const QString texts[] = {item.id, rawValue(item.source), item.title, item.snippet, item.container, item.body};
            for (int column = 1; column <= 6; ++column)
                text(fullText, column, texts[column - 1]);
            check(sqlite3_step(fullText), db, "full-text insert");
        }
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(fullText);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    const double elapsed = seconds(Clock::now() - started);
    sqlite3_close_v2(db);
    return elapsed;
}

struct Latency {
    double median;
    double p95;
};

Latency latency(const QList<double> &times)
{
    return {Bench::percentile(times, 0.5), Bench::percentile(times, 0.95)};
}

template <class Work>
Latency timeEach(int rounds, Work work)
{
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto started = Clock::now();
        work(round);
        times.append(seconds(Clock::now() - started) * 1000);
    }
    return latency(times);
}

// One small row committed on its own, as a private mark is, on a bare connection.
Latency bareSmallWrites(const QString &path, const QByteArray &key, const char *synchronous, int rounds)
{
    sqlite3 *db = bareConnection(path, key, synchronous);
    check(sqlite3_exec(db, "CREATE TABLE private(id TEXT PRIMARY KEY, at REAL NOT NULL)", nullptr, nullptr, nullptr), db,
          "schema");
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO private(id,at) VALUES(?,?)", -1, &insert, nullptr), db,
          "prepare");
    const Latency result = timeEach(rounds, [&](int round) {
        sqlite3_reset(insert);
        const QByteArray id = "notes:" + QByteArray::number(round);
        sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, 800000000.0 + round);
        check(sqlite3_step(insert), db, "insert");
    });
    sqlite3_finalize(insert);
    sqlite3_close_v2(db);
    return result;
}

Latency searchLatency(const Index &index, const QStringList &queries, int rounds)
{
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &query : queries) {
            const auto started = Clock::now();
            index.search(query, 50);
            times.append(seconds(Clock::now() - started) * 1000);
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE") && round == rounds - 1)
                std::printf("  %s: %s ms\n", query.toUtf8().constData(), number(times.last(), 2).c_str());
        }
    }
    return latency(times);
}

// The full-text query a plain use of FTS5 would make of a search text: every run of letters and
// digits as a quoted prefix term, all required.
QByteArray bareMatch(const QString &text)
{
    QStringList terms;
    QString word;
    auto finish = [&] {
        if (!word.isEmpty())
            terms.append(QLatin1Char('"') + word + QStringLiteral("\"*"));
        word.clear();
    };
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            word += QString::fromUcs4(&c, 1);
        else
            finish();
    }
    finish();
    return terms.join(QLatin1Char(' ')).toUtf8();
}

// The same queries on a bare connection to the same file: the hits in FTS5's own rank order
// and their rows, every column read, which is what a plain use of SQLCipher's FTS5 costs.
Latency bareSearchLatency(sqlite3 *db, const QStringList &queries, int rounds)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = "SELECT " + Index::itemColumns().toUtf8() +
                           " FROM items WHERE id IN (SELECT id FROM items_fts WHERE items_fts MATCH ? ORDER BY rank LIMIT 50)";
    check(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), db, "prepare");
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &query : queries) {
            const QByteArray match = bareMatch(query);
            const auto started = Clock::now();
            sqlite3_reset(statement);
            sqlite3_bind_text(statement, 1, match.constData(), int(match.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int column = 0; column < sqlite3_column_count(statement); ++column)
                    (void)sqlite3_column_text(statement, column);
            }
            times.append(seconds(Clock::now() - started) * 1000);
        }
    }
    sqlite3_finalize(statement);
    return latency(times);
}

// Kibibytes of a line of /proc/self/status ("VmHWM", "VmRSS").
qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The items of a source that a read of `count` gives, made in pieces of `piece` (ids run on
// across the pieces), each handed to `take` before the next is made.
template <class Take>
void readInPieces(Vocabulary &vocabulary, int count, int piece, Take take)
{
    for (int first = 0; first < count; first += piece) {
        QList<Item> items = generate(vocabulary, std::min(piece, count - first));
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i].id = QStringLiteral("notes:") + QString::number(first + i);
        take(std::move(items));
    }
}

// One import in a process of its own: prints the peak resident memory it added, in MiB.
int importMemory(bool chunks, int count)
{
    QTemporaryDir folder;
    const QByteArray key(32, 'k');
    Vocabulary vocabulary(20000);
    Index index(folder.filePath(QStringLiteral("memory.db")), key);
    index.setEnabled(Source::notes, true);
    const qint64 before = statusKiB("VmRSS");
    if (chunks) {
        bool first = true;
        readInPieces(vocabulary, count, int(Connector::chunkSize), [&](QList<Item> &&chunk) {
            index.addToImport(Source::notes, chunk, std::exchange(first, false));
        });
        index.landImport(Source::notes, std::nullopt);
    } else {
        QList<Item> whole;
        readInPieces(vocabulary, count, count, [&](QList<Item> &&items) { whole = std::move(items); });
        index.replace(Source::notes, whole);
    }
    if (index.count(Source::notes) != count)
        return 1;
    std::printf("%s\n", number(double(statusKiB("VmHWM") - before) / 1024, 1).c_str());
    return 0;
}

} // namespace

void report(const char *what, Latency latency)
{
    std::printf("%s: median %s ms, p95 %s ms (target p95 < 20 ms)\n", what, number(latency.median, 2).c_str(),
                number(latency.p95, 2).c_str());
}

// A class of queries through the index beside the same queries on the bare connection.
void against(const char *what, Latency index, Latency bare)
{
    report(what, index);
    std::printf("  bare FTS5: median %s ms, p95 %s ms; p95 index/bare %s (target at most 1.50)\n",
                number(bare.median, 2).c_str(), number(bare.p95, 2).c_str(), number(index.p95 / bare.p95, 2).c_str());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "memory") == 0)
        return importMemory(std::strcmp(argv[2], "chunks") == 0, Bench::positiveArgument(argc, argv, 3, 100000, "item count"));
    const int count = Bench::positiveArgument(argc, argv, 1, 100000, "item count");

    QTemporaryDir folder;
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    Vocabulary vocabulary(20000);
    const QList<Item> items = generate(vocabulary, count);

    // Each way of writing runs twice, in turns, into a fresh file each time; the faster run of
    // each counts, so a busy moment of the machine does not decide the ratio.
    double indexSeconds = 0, chunkSeconds = 0, bareSeconds = 0, bareTextSeconds = 0, bareTextNormalSeconds = 0;
    auto best = [](double &kept, double measured) { kept = kept == 0 ? measured : std::min(kept, measured); };
    std::unique_ptr<Index> index;
    for (int round = 0; round < 2; ++round) {
        const QString suffix = QString::number(round) + QStringLiteral(".db");
        index = std::make_unique<Index>(folder.filePath(QStringLiteral("index") + suffix), key);
        const auto started = Clock::now();
        index->replace(Source::notes, items);
        best(indexSeconds, seconds(Clock::now() - started));
        {
            Index chunked(folder.filePath(QStringLiteral("chunked") + suffix), key);
            chunked.setEnabled(Source::notes, true);
            const auto begun = Clock::now();
            for (qsizetype first = 0; first < items.size(); first += Connector::chunkSize)
                chunked.addToImport(Source::notes, items.mid(first, Connector::chunkSize), first == 0);
            chunked.landImport(Source::notes, std::nullopt);
            best(chunkSeconds, seconds(Clock::now() - begun));
        }
        best(bareTextSeconds,
             bareInsert(folder.filePath(QStringLiteral("bare-text") + suffix), key, items, true, "FULL"));
        best(bareTextNormalSeconds,
             bareInsert(folder.filePath(QStringLiteral("bare-normal") + suffix), key, items, true, "NORMAL"));
        best(bareSeconds, bareInsert(folder.filePath(QStringLiteral("bare") + suffix), key, items, false, "FULL"));
    }

    auto rate = [&](double elapsed) { return count / elapsed; };
    auto line = [&](const char *what, double elapsed) {
        std::printf("%s: %s items/s (%s s)\n", what, number(rate(elapsed)).c_str(), number(elapsed, 3).c_str());
    };
    std::printf("items: %d\n", count);
    line("index replace (synchronous=FULL)", indexSeconds);
    line("index import in chunks, landed in one transaction", chunkSeconds);
    std::printf("import time chunks/replace: %s\n", number(chunkSeconds / indexSeconds, 2).c_str());
    // Peak memory, each way in a fresh process, one after the other.
    auto peak = [&](const char *way) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("memory"), QLatin1String(way), QString::number(count)});
        child.waitForFinished(-1);
        return child.exitCode() == 0 ? QString::fromUtf8(child.readAllStandardOutput()).trimmed() : QStringLiteral("failed");
    };
    const QString whole = peak("whole");
    const QString chunks = peak("chunks");
    std::printf("import peak memory over the resident size before (VmHWM): whole list %s MiB, in chunks %s MiB\n",
                whole.toUtf8().constData(), chunks.toUtf8().constData());
    // A replace writes every item twice, as its row and as its full-text copy, in one
    // transaction; the bare connection does the same writes with one prepared statement each.
    line("bare insert of the same rows (items and their full-text copy), synchronous=FULL", bareTextSeconds);
    std::printf("ratio index/bare: %s (target >= 0.90)\n", number(rate(indexSeconds) / rate(bareTextSeconds), 2).c_str());
    // The commit's sync of the log is the only write FULL adds; the checkpoint that follows a
    // large commit syncs the log in either mode.
    line("bare insert of the same rows, synchronous=NORMAL", bareTextNormalSeconds);
    std::printf("replace time FULL/NORMAL: %s\n", number(bareTextSeconds / bareTextNormalSeconds, 2).c_str());
    // The items rows alone show what the full-text copy costs SQLite itself.
    line("bare insert of the items rows alone", bareSeconds);
    std::printf("ratio index/items rows alone: %s\n", number(rate(indexSeconds) / rate(bareSeconds), 2).c_str());

    // The user's own data is written a row at a time, each row its own commit, and with FULL
    // each commit waits for the disk.
    const int writes = 100;
    auto small = [](const char *what, Latency latency) {
        std::printf("%s: median %s ms, p95 %s ms\n", what, number(latency.median, 2).c_str(),
                    number(latency.p95, 2).c_str());
    };
    small("index mark private (synchronous=FULL)", timeEach(writes, [&](int round) {
              index->setPrivate(QStringLiteral("notes:") + QString::number(round), true);
          }));
    small("index project save (synchronous=FULL)", timeEach(writes, [&](int round) {
              index->saveProject({QStringLiteral("project:%1").arg(round), QStringLiteral("Trip"), Date{800000000.0}, round});
          }));
    // An item the user changes is written again whole, its full-text row with it.
    small("index item written again (synchronous=FULL)", timeEach(writes, [&](int round) {
              Item edited = items.at(round);
              edited.title += QStringLiteral(" edited");
              index->upsert(edited);
          }));
    small("bare one-row commit, synchronous=FULL",
          bareSmallWrites(folder.filePath(QStringLiteral("small-full.db")), key, "FULL", writes));
    small("bare one-row commit, synchronous=NORMAL",
          bareSmallWrites(folder.filePath(QStringLiteral("small-normal.db")), key, "NORMAL", writes));

    // The substring search's trigram table and letter masks are built after an import lands,
    // not inside it.
    std::printf("substring index build after the replace: %s s\n",
                number(Bench::timed([&] { index->indexSubstrings(); }) / 1000, 3).c_str());
    sqlite3 *bare = bareConnection(index->path(), key, "FULL");

    // What people look for: words of every frequency but the very commonest, alone, as pairs
    // that occur together and as typed prefixes. All of them are found by the full-text table.
    QStringList found;
    for (int rank : {20, 60, 150, 400, 1000, 2500, 6000, 12000})
        found.append(vocabulary.word(rank));
    for (int i : {11, 222, 3333, 44444 % count})
        found.append(items.at(i).title.section(QLatin1Char(' '), 0, 1));
    for (int rank : {30, 300, 3000})
        found.append(vocabulary.word(rank).left(4));
    against("search, words that are found", searchLatency(*index, found, 20), bareSearchLatency(bare, found, 20));

    // The costly cases: the commonest words, which most items hold and all of which are ranked,
    // and texts the full-text table does not find, which fall back to the substring search.
    const QStringList commonest{vocabulary.word(1), vocabulary.word(2), vocabulary.word(3)};
    against("search, the 3 commonest words", searchLatency(*index, commonest, 10), bareSearchLatency(bare, commonest, 10));
    const QStringList none{QStringLiteral("no such words"),
                           QStringLiteral("NEAR(\"") + vocabulary.word(40) + QStringLiteral("\" *"), QStringLiteral("x"),
                           vocabulary.word(50) + QStringLiteral("\u00e9")};
    against("search, nothing found (substring search)", searchLatency(*index, none, 5), bareSearchLatency(bare, none, 5));
    const QStringList all = found + QStringList{vocabulary.word(1), QStringLiteral("no such words")};
    against("search, all of the above", searchLatency(*index, all, 10), bareSearchLatency(bare, all, 10));
    sqlite3_close_v2(bare);
    return 0;
}
