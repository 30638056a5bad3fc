#include "Index/Index.h"

#include "Index/FoldedMatch.h"
#include "Index/HandleMatch.h"
#include "Index/IndexFiles.h"
#include "Index/ItemReads.h"
#include "Index/TextMatch.h"

#include "FileWrite.h"
#include "SqliteBind.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char *const schemaScript = R"sql(CREATE TABLE IF NOT EXISTS items(
  id TEXT PRIMARY KEY,
  source TEXT NOT NULL,
  title TEXT NOT NULL,
  snippet TEXT NOT NULL DEFAULT '',
  container TEXT NOT NULL DEFAULT '',
  color TEXT,
  start_at REAL,
  end_at REAL,
  all_day INTEGER NOT NULL DEFAULT 0,
  due_at REAL,
  due_date_only INTEGER NOT NULL DEFAULT 0,
  done INTEGER NOT NULL DEFAULT 0,
  handles TEXT NOT NULL DEFAULT '',
  url TEXT,
  modified_at REAL,
  body TEXT NOT NULL DEFAULT '',
  kind TEXT NOT NULL DEFAULT '',
  unread INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS items_source ON items(source);
CREATE INDEX IF NOT EXISTS items_start ON items(start_at);
CREATE INDEX IF NOT EXISTS items_due ON items(due_at);
CREATE INDEX IF NOT EXISTS items_modified ON items(modified_at);
CREATE INDEX IF NOT EXISTS items_source_when ON items(source, COALESCE(modified_at, start_at, due_at));
CREATE INDEX IF NOT EXISTS items_open_due ON items(due_at) WHERE source='reminders' AND done=0;
CREATE VIRTUAL TABLE IF NOT EXISTS items_fts USING fts5(
  id UNINDEXED, source UNINDEXED, title, snippet, container, body,
  tokenize='unicode61 remove_diacritics 2'
);
CREATE TABLE IF NOT EXISTS connectors(
  id TEXT PRIMARY KEY,
  enabled INTEGER NOT NULL,
  imported_at REAL,
  store TEXT
);
CREATE TABLE IF NOT EXISTS import_items(
  import TEXT NOT NULL,
  id TEXT NOT NULL,
  source TEXT NOT NULL,
  title TEXT NOT NULL,
  snippet TEXT NOT NULL,
  container TEXT NOT NULL,
  color TEXT,
  start_at REAL,
  end_at REAL,
  all_day INTEGER NOT NULL,
  due_at REAL,
  due_date_only INTEGER NOT NULL,
  done INTEGER NOT NULL,
  handles TEXT NOT NULL,
  url TEXT,
  modified_at REAL,
  body TEXT NOT NULL,
  kind TEXT NOT NULL,
  unread INTEGER NOT NULL,
  files TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS import_items_import ON import_items(import);
CREATE TABLE IF NOT EXISTS dismissed(
  id TEXT PRIMARY KEY,
  at REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS private(
  id TEXT PRIMARY KEY,
  at REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS agent_log(
  id TEXT PRIMARY KEY,
  at REAL NOT NULL,
  agent TEXT NOT NULL,
  tool TEXT NOT NULL,
  line TEXT NOT NULL,
  undo TEXT NOT NULL DEFAULT '',
  undone INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS projects(
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  created_at REAL NOT NULL,
  sort INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS project_items(
  project TEXT NOT NULL,
  item TEXT NOT NULL,
  source TEXT NOT NULL,
  title TEXT NOT NULL,
  url TEXT,
  added_at REAL NOT NULL,
  by TEXT NOT NULL DEFAULT '',
  PRIMARY KEY(project, item)
);
CREATE INDEX IF NOT EXISTS project_items_item ON project_items(item);
CREATE TABLE IF NOT EXISTS project_skips(
  project TEXT NOT NULL,
  item TEXT NOT NULL,
  PRIMARY KEY(project, item)
);
CREATE TABLE IF NOT EXISTS plans(
  id TEXT PRIMARY KEY,
  at REAL NOT NULL,
  body TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS prefs(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
PRAGMA user_version=3;
)sql";

static_assert(Index::schema == 3, "the schema script writes user version 3");

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The key as a raw 256-bit blob literal, so that no key derivation takes place.
QString keyLiteral(const QByteArray &key)
{
    return QStringLiteral("\"x'") + Index::hex(key) + QStringLiteral("'\"");
}

// What the file system said, as the sentence of an IndexError.
[[noreturn]] void fileFailure(const QString &what, const QString &path, const std::error_code &error)
{
    throw IndexError(what + QLatin1Char(' ') + path + QStringLiteral(": ") + QString::fromLocal8Bit(error.message()));
}

// Our folders are private to the user.
void makeFolder(const QString &folder)
{
    const QString name = folder.isEmpty() ? QStringLiteral(".") : folder;
    const std::filesystem::path path = fsPath(name);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status))
        return;
    if (std::filesystem::exists(status))
        throw IndexError(QStringLiteral("the index folder is not a folder: ") + name);
    std::filesystem::create_directories(path, error);
    if (!error)
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                     error);
    if (error)
        fileFailure(QStringLiteral("can't make the index folder"), name, error);
}

// SQLite gives a new database file the process's default mode, and its -wal and -shm files the
// mode of the database file; creating the file first keeps all three private to the user.
void createPrivateFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

void removeQuietly(const QString &path)
{
    std::error_code ignored;
    std::filesystem::remove(fsPath(path), ignored);
}

// Removes the file at path when there is one.
void removeOrThrow(const QString &path)
{
    std::error_code error;
    std::filesystem::remove(fsPath(path), error);
    if (error)
        fileFailure(QStringLiteral("can't remove"), path, error);
}

} // namespace

// Rows

bool Index::Row::isNull(int column) const
{
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

QString Index::Row::text(int column) const
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    if (!bytes)
        return QString();
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column));
}

qint64 Index::Row::integer(int column) const
{
    return sqlite3_column_int64(statement, column);
}

double Index::Row::real(int column) const
{
    return sqlite3_column_double(statement, column);
}

std::optional<QString> Index::Row::optionalText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<Date> Index::Row::optionalDate(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return Date::fromSince1970(real(column));
}

// Constants

const QStringList &Index::tables()
{
    static const QStringList names = {
        QStringLiteral("items"),    QStringLiteral("items_fts"),     QStringLiteral("connectors"),
        QStringLiteral("dismissed"), QStringLiteral("private"),      QStringLiteral("agent_log"),
        QStringLiteral("projects"), QStringLiteral("project_items"), QStringLiteral("project_skips"),
        QStringLiteral("plans"),    QStringLiteral("prefs"),         QStringLiteral("import_items"),
    };
    return names;
}

const QString &Index::itemSlots()
{
    static const QString text = [] {
        QStringList marks;
        for (int i = 0; i < 19; ++i)
            marks.append(QStringLiteral("?"));
        return marks.join(QLatin1Char(','));
    }();
    return text;
}

const QString &Index::itemColumns()
{
    static const QString text = QStringLiteral(
        "id,source,title,snippet,container,color,start_at,end_at,all_day,due_at,due_date_only,done,"
        "handles,url,modified_at,body,kind,unread,files");
    return text;
}

// Opening and closing

void Index::Closer::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

void Index::Finalizer::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

Index::Index(const QString &path, const std::optional<QByteArray> &key, Kept kept) : filePath(path)
{
    makeFolder(QFileInfo(path).path());
    createPrivateFile(path);

    sqlite3 *handle = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    db.reset(handle);
    if (opened != SQLITE_OK) {
        db.reset();
        throw IndexError(QStringLiteral("open failed"));
    }
    // Until the constructor returns no other thread can reach the connection, so these run
    // directly on it. A throw closes it again (db is destroyed with the half-made object).
    if (key) {
        if (key->size() != 32)
            throw IndexError(QStringLiteral("the key must be 32 bytes"));
        const QByteArray statement = (QStringLiteral("PRAGMA key = ") + keyLiteral(*key)).toUtf8();
        if (sqlite3_exec(db.get(), statement.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw IndexError(QStringLiteral("key refused"));
    }
    if (sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw IndexError(key ? QStringLiteral("wrong key or not an encrypted index") : QStringLiteral("not a plain index"));
    if (TextMatch::install(db.get()) != SQLITE_OK || FoldedMatch::install(db.get()) != SQLITE_OK
        || HandleMatch::install(db.get()) != SQLITE_OK || relevance.install(db.get()) != SQLITE_OK)
        throw IndexError(errorMessage());
    // A new file's change to the log and the making of its tables would otherwise wait for the
    // disk seven times.
    if (kept == Kept::thisRunOnly)
        exec(QStringLiteral("PRAGMA synchronous=OFF"));
    migrate();
    // Pages are decrypted on every read that misses the page cache, so it holds what the pages and
    // the searches read again and again. At 100,000 items that is some 45 MB for a home of
    // events, reminders and cards; in one of long notes the rarer searches, which fall back to
    // the substring table, slow by a third with 32 MiB and not with 64. The cache only grows as
    // pages are read, and what it holds stays resident.
    exec(QStringLiteral("PRAGMA cache_size=-65536"));
    // Every commit reaches the disk before it returns: private marks, projects, plans, the agent
    // log and preferences exist only here, and a mark that rolled back after a power loss would
    // show the item again. A build may make WAL connections default to NORMAL, so it is set.
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

Index::~Index()
{
    // Held agent actions reach the file as the index closes.
    flushAgentLog();
}

void Index::migrate()
{
    // The journal mode cannot change inside a transaction, so it comes first: a new file's
    // tables are then made in one commit to the log, where the file's own journal would sync
    // the disk some six times and take a second transaction to change the mode. On a file
    // already in WAL mode this writes nothing.
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // One transaction, so an older index is either brought up to date whole or, after a failure
    // or a crash, left as it was; and a new one costs one commit, not one per table.
    transaction([this] {
        qint64 version = 0;
        queryUnlocked(QStringLiteral("PRAGMA user_version"), {}, [&](const Row &row) { version = row.integer(0); });
        // A newer program wrote this file; setting it back and using it could corrupt its data.
        if (version > schema)
            throw IndexError(QStringLiteral("the index was made by a newer version of Quillory"));
        // Items are re-read from the apps, so an older layout of them is simply dropped; marks,
        // projects and the rest keep their rows.
        if (version < 2)
            execUnlocked(QStringLiteral("DROP TABLE IF EXISTS items; DROP TABLE IF EXISTS items_fts;"));
        // Version 2 numbered the full-text rows apart from their items; they are made again from
        // the items, each under its item's row number.
        const bool renumberText = version == 2;
        if (renumberText)
            execUnlocked(QStringLiteral("DROP TABLE IF EXISTS items_fts;"));
        // Every statement of the script is conditional: a file of the current version gains the
        // lookup indexes added since it was made (items_open_due, for instance) and keeps its rows.
        execUnlocked(QString::fromUtf8(schemaScript));
        bool files = false;
        queryUnlocked(QStringLiteral("PRAGMA table_info(items)"), {},
                      [&](const Row &row) { files = files || row.text(1) == QLatin1String("files"); });
        if (!files)
            execUnlocked(QStringLiteral("ALTER TABLE items ADD COLUMN files TEXT NOT NULL DEFAULT ''"));
        bool store = false;
        queryUnlocked(QStringLiteral("PRAGMA table_info(connectors)"), {},
                      [&](const Row &row) { store = store || row.text(1) == QLatin1String("store"); });
        if (!store)
            execUnlocked(QStringLiteral("ALTER TABLE connectors ADD COLUMN store TEXT"));
        execUnlocked(QString::fromUtf8(Substrings::table));
        if (renumberText)
            execUnlocked(QStringLiteral("INSERT INTO items_fts(rowid,id,source,title,snippet,container,body) "
                                        "SELECT rowid,id,source,title,snippet,container,body FROM items ORDER BY rowid"));
    });
}

QString Index::cipherVersion() const
{
    const QStringList versions =
        query<QString>(QStringLiteral("PRAGMA cipher_version"), {}, [](const Row &row) { return row.text(0); });
    return versions.isEmpty() ? QString() : versions.first();
}

bool Index::isPlain(const QString &path)
{
    static const char header[16] = "SQLite format 3";  // with its terminating zero: 16 bytes
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(16);
    return start.size() == 16 && std::memcmp(start.constData(), header, 16) == 0;
}

QString Index::hex(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex());
}

// The encrypted copy

void Index::encryptInto(const QString &plain, const QString &partial, const QByteArray &key)
{
    QList<qint64> counts;
    {
        Index source(plain, std::nullopt);
        for (const QString &name : tables())
            counts.append(source.rowCount(QStringLiteral("SELECT count(*) FROM ") + name));
        QString quoted = partial;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        createPrivateFile(partial);
        source.exec(QStringLiteral("ATTACH DATABASE '") + quoted + QStringLiteral("' AS enc KEY ") + keyLiteral(key) +
                    QStringLiteral(";\nSELECT sqlcipher_export('enc');\nPRAGMA enc.user_version=") +
                    QString::number(schema) + QStringLiteral(";\nDETACH DATABASE enc;"));
    }
    Index copy(partial, key);
    for (qsizetype i = 0; i < tables().size(); ++i) {
        const QString &name = tables().at(i);
        if (copy.rowCount(QStringLiteral("SELECT count(*) FROM ") + name) != counts.at(i))
            throw IndexError(QStringLiteral("moving ") + name + QStringLiteral(" lost rows"));
    }
    copy.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void Index::encrypt(const QString &plain, const QString &into, const QByteArray &key)
{
    const QString partial = into + QStringLiteral(".partial");
    for (const QString &suffix : IndexFiles::all())
        removeQuietly(partial + suffix);
    encryptInto(plain, partial, key);
    if (isPlain(partial))
        throw IndexError(QStringLiteral("the moved index is not encrypted"));
    for (const QString &suffix : IndexFiles::companions())
        removeQuietly(partial + suffix);
    // An old log left beside the target would be replayed onto the new file, so the companions
    // go before the target, and when one of them stays, the target and the plain file stay too.
    for (const QString &suffix : IndexFiles::all())
        removeOrThrow(into + suffix);
    if (!FileWrite::moveNoReplace(partial, into)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw IndexError(QStringLiteral("can't move the encrypted copy to ") + into + QStringLiteral(": ") + reason);
    }
    for (const QString &suffix : IndexFiles::all())
        removeQuietly(plain + suffix);
}

// Statements

QString Index::errorMessage() const
{
    return QString::fromUtf8(sqlite3_errmsg(db.get()));
}

void Index::exec(const QString &sql) const
{
    locked([&] { execUnlocked(sql); });
}

void Index::execUnlocked(const QString &sql) const
{
    char *message = nullptr;
    const int result = sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (result == SQLITE_OK)
        return;
    const QString text = message ? QString::fromUtf8(message) : QStringLiteral("exec failed");
    sqlite3_free(message);
    throw IndexError(text);
}

void Index::rollbackUnlocked(bool nested) const
{
    // Rows filed from what the transaction wrote may be gone with it.
    handleRows.forgetAll();
    if (nested)
        sqlite3_exec(db.get(), "ROLLBACK TO step; RELEASE step", nullptr, nullptr, nullptr);
    // An error may have ended the transaction already; then there is nothing to undo.
    else if (!sqlite3_get_autocommit(db.get()))
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Index::batch(const std::function<void()> &work)
{
    std::lock_guard hold(mutex);
    batchUnlocked(work, true);
}

void Index::unsyncedBatch(const std::function<void()> &work)
{
    std::lock_guard hold(mutex);
    batchUnlocked(work, false);
}

void Index::batchUnlocked(const std::function<void()> &work, bool synced)
{
    if (batchOpen) {
        work();
        return;
    }
    if (!synced)
        execUnlocked(QStringLiteral("PRAGMA synchronous=OFF"));
    batchOpen = true;
    // Whatever happens, later commits reach the disk again before they return.
    const auto restore = qScopeGuard([this, synced] {
        batchOpen = false;
        if (!synced)
            sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    });
    execUnlocked(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        work();
        // Some errors (a full disk, an I/O error) end the whole transaction inside a writer that
        // then drops them; what was written before is gone, so that is a failure of the batch.
        if (sqlite3_get_autocommit(db.get()))
            throw IndexError(QStringLiteral("the batch was rolled back: ") + errorMessage());
        execUnlocked(QStringLiteral("COMMIT"));
    } catch (...) {
        rollbackUnlocked();
        // The log lines written in the batch are gone with it: those that were held are held
        // again, and the log's row count is read afresh at its next commit.
        loggedActions = -1;
        std::lock_guard hold(heldLock);
        held = heldInBatch + held;
        heldInBatch.clear();
        throw;
    }
    heldInBatch.clear();
}

Index::Statement Index::prepare(const QString &sql) const
{
    sqlite3_stmt *statement = nullptr;
    const int result = sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &statement, nullptr);
    Statement prepared(statement);
    if (result != SQLITE_OK || !prepared)
        throw IndexError(errorMessage());
    return prepared;
}

void Index::bind(const Statement &statement, const Values &values)
{
    sqlite3_stmt *handle = statement.get();
    sqlite3_reset(handle);
    sqlite3_clear_bindings(handle);
    int position = 1;
    for (const Value &value : values) {
        std::visit(
            [&](const auto &bound) {
                if constexpr (std::is_same_v<std::decay_t<decltype(bound)>, std::monostate>)
                    SqliteBind::bind(handle, position, std::nullopt);
                else
                    SqliteBind::bind(handle, position, bound);
            },
            value);
        ++position;
    }
}

bool Index::step(const Statement &statement) const
{
    const int result = sqlite3_step(statement.get());
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    throw IndexError(errorMessage());
}

const Index::Statement &Index::kept(const QString &sql) const
{
    auto found = statements.find(sql);
    if (found == statements.end())
        found = statements.emplace(sql, prepare(sql)).first;
    sqlite3_reset(found->second.get());
    sqlite3_clear_bindings(found->second.get());
    return found->second;
}

void Index::writeUnlocked(const QString &sql, const Values &values) const
{
    const Statement &statement = kept(sql);
    bind(statement, values);
    // Reset whatever the step gives, so that a kept statement holds nothing of the database.
    const auto reset = qScopeGuard([&] { sqlite3_reset(statement.get()); });
    step(statement);
}

void Index::write(const QString &sql, const Values &values) const
{
    locked([&] { writeUnlocked(sql, values); });
}

Index::KeptRead *Index::keptRead(const QString &sql) const
{
    if (const auto found = reads.find(sql); found != reads.end())
        return found->second.stepping ? nullptr : &found->second;
    if (reads.size() >= keptReadLimit)
        std::erase_if(reads, [](const auto &kept) { return !kept.second.stepping; });
    if (reads.size() >= keptReadLimit)
        return nullptr;
    return &reads.emplace(sql, KeptRead{prepare(sql)}).first->second;
}

void Index::queryUnlocked(const QString &sql, const Values &values, const RowReader &reader) const
{
    KeptRead *kept = nullptr;
    Statement own;
    try {
        kept = keptRead(sql);
        if (!kept)
            own = prepare(sql);
    } catch (const IndexError &) {
        return;
    }
    const Statement &statement = kept ? kept->statement : own;
    bind(statement, values);
    if (kept)
        kept->stepping = true;
    // A kept statement is reset however the reading ends, so it holds no read of the database.
    const auto done = qScopeGuard([&] {
        sqlite3_reset(statement.get());
        if (kept)
            kept->stepping = false;
    });
    const Row row(statement.get());
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        reader(row);
}

qint64 Index::rowCount(const QString &sql) const
{
    const QList<qint64> counts = query<qint64>(sql, {}, [](const Row &row) { return row.integer(0); });
    return counts.isEmpty() ? -1 : counts.first();
}

// Items as rows

namespace {

Index::Value optionalText(const std::optional<QString> &text)
{
    return text ? Index::Value(*text) : Index::Value();
}

Index::Value optionalDate(const std::optional<Date> &date)
{
    return date ? Index::Value(date->since1970()) : Index::Value();
}

} // namespace

Index::Values Index::values(const Item &item)
{
    return {
        item.id,
        rawValue(item.source),
        item.title,
        item.snippet,
        item.container,
        optionalText(item.colorHex),
        optionalDate(item.start),
        optionalDate(item.end),
        item.allDay,
        optionalDate(item.due),
        item.dueIsDateOnly,
        item.done,
        item.handles.join(QLatin1Char(' ')),
        optionalText(item.url),
        optionalDate(item.modified),
        item.body,
        item.kind,
        item.unread,
        Attached::stored(item.files),
    };
}

namespace {

std::atomic<qint64> itemReads = 0;

} // namespace

qint64 ItemReads::count()
{
    return itemReads.load(std::memory_order_relaxed);
}

Item Index::readItem(const Row &row)
{
    itemReads.fetch_add(1, std::memory_order_relaxed);
    Item item;
    item.id = row.text(0);
    item.source = SourceInfo::fromRaw(row.text(1)).value_or(Source::calendar);
    item.title = row.text(2);
    item.snippet = row.text(3);
    item.container = row.text(4);
    item.colorHex = row.optionalText(5);
    item.start = row.optionalDate(6);
    item.end = row.optionalDate(7);
    item.allDay = row.integer(8) != 0;
    item.due = row.optionalDate(9);
    item.dueIsDateOnly = row.integer(10) != 0;
    item.done = row.integer(11) != 0;
    item.handles = row.text(12).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    item.url = row.optionalText(13);
    item.modified = row.optionalDate(14);
    item.body = row.text(15);
    item.kind = row.text(16);
    item.unread = row.integer(17) != 0;
    item.files = Attached::stored(row.text(18));
    return item;
}

QList<Item> Index::selectItems(const QString &tail, const Values &values) const
{
    return query<Item>(QStringLiteral("SELECT ") + itemColumns() + QStringLiteral(" FROM items WHERE ") + tail, values,
                       readItem);
}

QList<Item> Index::items(Where where, const Values &values) const
{
    return selectItems(QString::fromUtf8(where.text()), values);
}
