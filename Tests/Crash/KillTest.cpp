// Stops a writer of the index, of the agent log, of the Defaults file or of the cloud ledger with
// SIGKILL at 50 random moments. After each kill what the writer left must read whole: the old
// state or the new one, never a mix, and every write whose call had returned must be there; of
// the agent log's read lines, only those of the last moments before the kill may be missing.
#include "CloudSync/CloudLedger.h"
#include "Defaults.h"
#include "Fixtures/RawDatabase.h"
#include "Index/Index.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

namespace {

constexpr int kills = 50;

QByteArray indexKey()
{
    QByteArray key(32, 0);
    for (int i = 0; i < 32; ++i)
        key[i] = char(7 + i);
    return key;
}

// The clock the writer stamps its returned calls with.
qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the writer for a random while (up to `longest` ms) and kills it; answers the lines of
// calls that had returned, of this run and every run before. `killedAt`, when given, receives
// the monotonic milliseconds just before the kill.
QStringList killWriter(const QString &mode, const QString &folder, int run, int longest, qint64 *killedAt = nullptr)
{
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    writer.start(QStringLiteral(QUILLORY_CRASH_WRITER), {mode, folder, QString::number(run)});
    EXPECT_TRUE(writer.waitForStarted(10000)) << "the writer did not start";
    QThread::msleep(QRandomGenerator::global()->bounded(20, longest));
    EXPECT_EQ(writer.state(), QProcess::Running) << "the writer ended before the kill";
    if (killedAt)
        *killedAt = monotonicMs();
    ::kill(pid_t(writer.processId()), SIGKILL);
    EXPECT_TRUE(writer.waitForFinished(10000));
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
    QFile journal(folder + QStringLiteral("/returned"));
    if (!journal.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(journal.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString freshFolder(const QString &name)
{
    const QString folder = TestMain::scratch() + QLatin1Char('/') + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// The last line that begins with prefix, without it.
std::optional<QString> last(const QStringList &lines, const QString &prefix)
{
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->startsWith(prefix))
            return line->mid(prefix.size());
    }
    return std::nullopt;
}

// One source's rows: all of one replace, and no older than the last replace that returned.
void checkSource(RawDatabase &raw, const QString &source, const QStringList &lines, int kill)
{
    const QString where = QStringLiteral(" FROM items WHERE source='") + source + QLatin1Char('\'');
    const qint64 rows = raw.number(QStringLiteral("SELECT count(*)") + where);
    const QStringList marks = raw.texts(QStringLiteral("SELECT DISTINCT body") + where);
    const auto returned = last(lines, QStringLiteral("replace ") + source + QLatin1Char(' '));
    if (!returned && rows == 0)
        return;
    ASSERT_EQ(rows, 20000) << source.toStdString() << " after kill " << kill;
    ASSERT_EQ(marks.size(), 1) << source.toStdString() << " holds rows of several replaces after kill " << kill;
    if (returned) {
        EXPECT_GE(marks[0].mid(1).toLongLong(), returned->toLongLong()) << source.toStdString() << " lost a replace after kill " << kill;
    }
}

void checkIndex(const QString &folder, const QStringList &lines, int kill)
{
    const QString path = folder + QStringLiteral("/index.db");
    // A writer killed before its index had its tables left nothing yet, which is whole; a loaded
    // machine can stop it that early.
    if (lines.isEmpty() && !QFile::exists(path))
        return;
    if (lines.isEmpty() && RawDatabase(path, indexKey()).number(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='items'")) == 0)
        return;
    {
        RawDatabase raw(path, indexKey());
        ASSERT_EQ(raw.texts(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")}) << "kill " << kill;
        checkSource(raw, QStringLiteral("notes"), lines, kill);
        checkSource(raw, QStringLiteral("reminders"), lines, kill);
        // The full-text copy holds exactly the rows.
        const QString columns = QStringLiteral("SELECT id,source,title,snippet,container,body FROM ");
        EXPECT_EQ(raw.number(QStringLiteral("SELECT count(*) FROM (") + columns + QStringLiteral("items EXCEPT ") + columns
                             + QStringLiteral("items_fts)")), 0) << "kill " << kill;
        EXPECT_EQ(raw.number(QStringLiteral("SELECT count(*) FROM (") + columns + QStringLiteral("items_fts EXCEPT ") + columns
                             + QStringLiteral("items)")), 0) << "kill " << kill;
        EXPECT_EQ(raw.number(QStringLiteral("SELECT count(*) FROM items")), raw.number(QStringLiteral("SELECT count(*) FROM items_fts")));
    }
    const Index index(path, indexKey());
    // Marks: the state each returned call left, but for a mark whose call had begun and not
    // returned.
    QHash<QString, bool> marked;
    QSet<QString> inFlight;
    for (const QString &line : lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("marking"))
            inFlight.insert(words[1]);
        if (words[0] == QLatin1String("private")) {
            marked.insert(words[1], words[2] == QLatin1String("1"));
            inFlight.remove(words[1]);
        }
    }
    const QSet<QString> privateIDs = index.privateIDs();
    for (auto mark = marked.cbegin(); mark != marked.cend(); ++mark) {
        if (!inFlight.contains(mark.key())) {
            EXPECT_EQ(privateIDs.contains(mark.key()), mark.value()) << mark.key().toStdString() << " after kill " << kill;
        }
    }
    QSet<QString> logged;
    for (const AgentAction &action : index.agentLog(1000000))
        logged.insert(action.id);
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("plan "))) {
            EXPECT_TRUE(index.plan(line.mid(5))) << line.toStdString() << " lost after kill " << kill;
        }
        if (line.startsWith(QLatin1String("log "))) {
            EXPECT_TRUE(logged.contains(line.mid(4))) << line.toStdString() << " lost after kill " << kill;
        }
    }
}

// The counter every entry of a whole write holds; none (and the test fails) for a mix.
std::optional<qint64> uniform(const QStringList &values)
{
    EXPECT_FALSE(values.isEmpty());
    for (const QString &value : values) {
        if (value != values.first())
            return std::nullopt;
    }
    return values.isEmpty() ? std::nullopt : std::optional(values.first().toLongLong());
}

} // namespace

TEST(Kill, IndexKeepsWholeReplacesMarksPlansAndLog)
{
    const QString folder = freshFolder(QStringLiteral("index"));
    for (int kill = 0; kill < kills; ++kill) {
        const QStringList lines = killWriter(QStringLiteral("index"), folder, kill, 5000);
        checkIndex(folder, lines, kill);
        if (HasFatalFailure())
            return;
    }
}

// How long a read call's log line may wait in memory, so may be lost to a crash.
constexpr qint64 readLineWindow = 250;

TEST(Kill, AgentLogKeepsEveryReturnedWriteAndAllButTheLastReads)
{
    const QString folder = freshFolder(QStringLiteral("agentlog"));
    // The moment of each kill, by run: a read line is measured against the kill of its own run.
    QList<qint64> killedAt;
    for (int kill = 0; kill < kills; ++kill) {
        killedAt.append(0);
        const QStringList lines = killWriter(QStringLiteral("agentlog"), folder, kill, 1500, &killedAt.last());
        const QString path = folder + QStringLiteral("/index.db");
        if (lines.isEmpty() && !QFile::exists(path))
            continue;
        {
            RawDatabase raw(path, indexKey());
            ASSERT_EQ(raw.texts(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")}) << "kill " << kill;
        }
        QHash<QString, AgentAction> logged;
        // Below the oldest number the file holds, lines were trimmed; with none there, none was.
        qint64 oldest = 0;
        for (const AgentAction &action : Index(path, indexKey()).agentLog(1000000)) {
            const qint64 number = action.id.mid(5).toLongLong();
            oldest = logged.isEmpty() ? number : std::min(oldest, number);
            logged.insert(action.id, action);
        }
        ASSERT_LE(logged.size(), 500) << "kill " << kill;
        for (const QString &line : lines) {
            // "write|read call:<number> <returned at>"
            const QStringList words = line.split(QLatin1Char(' '));
            ASSERT_EQ(words.size(), 3) << line.toStdString();
            const QString &id = words[1];
            // Trimmed as the log keeps its newest 500.
            if (id.mid(5).toLongLong() < oldest)
                continue;
            if (words[0] == QLatin1String("write")) {
                ASSERT_TRUE(logged.contains(id)) << line.toStdString() << " lost after kill " << kill;
                EXPECT_EQ(logged.value(id).undo, QStringLiteral("note:") + id.mid(5)) << "kill " << kill;
            } else {
                const qint64 before = killedAt.value(id.mid(5).toLongLong() / 1000000) - words[2].toLongLong();
                if (before > readLineWindow) {
                    EXPECT_TRUE(logged.contains(id)) << line.toStdString() << " lost after kill " << kill << ", returned "
                                                     << before << " ms before its run's kill";
                }
            }
        }
        if (HasFatalFailure())
            return;
    }
}

TEST(Kill, DefaultsFileReadsWholeOldOrNew)
{
    const QString folder = freshFolder(QStringLiteral("defaults"));
    const QString path = folder + QStringLiteral("/com.pemvar.quillory.plist");
    for (int kill = 0; kill < kills; ++kill) {
        const QStringList lines = killWriter(QStringLiteral("defaults"), folder, kill, 400);
        if (lines.isEmpty() && !QFile::exists(path))
            continue;
        // Read as the programs read it.
        const std::optional<QVariantMap> state = Defaults(path).dictionary(QStringLiteral("state"));
        ASSERT_TRUE(state) << "the Defaults file is damaged after kill " << kill;
        QStringList values{state->value(QStringLiteral("n")).toString()};
        for (const QVariant &entry : state->value(QStringLiteral("payload")).toList())
            values.append(entry.toString());
        const std::optional<qint64> number = uniform(values);
        ASSERT_TRUE(number) << "the Defaults file mixes two writes after kill " << kill;
        ASSERT_EQ(values.size(), 401);
        if (!lines.isEmpty()) {
            EXPECT_GE(*number, lines.last().toLongLong()) << "a returned write was lost after kill " << kill;
        }
    }
}

TEST(Kill, CloudLedgerReadsWholeOldOrNew)
{
    const QString folder = freshFolder(QStringLiteral("cloud"));
    const QString path = folder + QStringLiteral("/ledger.json");
    for (int kill = 0; kill < kills; ++kill) {
        const QStringList lines = killWriter(QStringLiteral("cloud"), folder, kill, 400);
        if (lines.isEmpty() && !QFile::exists(path))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto ledger = CloudLedger::fromJson(QJsonDocument::fromJson(file.readAll()).object());
        ASSERT_TRUE(ledger) << "the ledger is damaged after kill " << kill;
        ASSERT_EQ(ledger->sent.size(), 400);
        QStringList values;
        for (const CloudLedger::Entry &entry : ledger->sent)
            values.append(entry.digest);
        const std::optional<qint64> number = uniform(values);
        ASSERT_TRUE(number) << "the ledger mixes two writes after kill " << kill;
        if (!lines.isEmpty()) {
            EXPECT_GE(*number, lines.last().toLongLong()) << "a returned write was lost after kill " << kill;
        }
    }
}
