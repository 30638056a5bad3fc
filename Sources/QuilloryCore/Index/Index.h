#pragma once

#include "Agent/AgentAction.h"
#include "Date.h"
#include "Index/HandleRows.h"
#include "Index/IndexError.h"
#include "Index/Listing.h"
#include "Index/Member.h"
#include "Index/Project.h"
#include "Index/Relevance.h"
#include "Index/SearchMatch.h"
#include "Index/Substrings.h"
#include "Model/Item.h"
#include "Model/Source.h"
#include "Plans/Plan.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <variant>

class QJsonArray;
struct sqlite3;
struct sqlite3_stmt;

// The encrypted index: one SQLCipher file holding the items read from the user's apps (with a
// full-text copy for search), the connected sources, private marks, dismissals, projects and
// their members, plans, the agent log and preferences.
//
// One object serves the whole process from any thread. It owns one connection, and one mutex
// owns the connection: every public operation takes the mutex once and runs all its statements
// under it, so operations never interleave. The statement helpers named ...Unlocked, prepare,
// bind and step run only under the mutex, from work that already holds it; the locked helpers
// (exec, query, write, rowCount, transaction, locked) take it and so are never called from there.
//
// The operations live in one file per concern: Index.cpp (connection, schema, statements,
// rows), IndexItems.cpp (item writes and connector rows), IndexQueries.cpp (queries, search),
// IndexMarks.cpp (private marks, dismissals), IndexProjects.cpp (projects and members),
// IndexPlans.cpp (plans, agent log, preferences).
class Index {
public:
    // A value bound to a statement parameter: absent (NULL), text, integer, double or yes/no.
    using Value = std::variant<std::monostate, QString, qint64, double, bool>;
    using Values = QList<Value>;

    // A WHERE tail (conditions, ORDER BY, LIMIT) for items(). It can only be made from a string
    // literal, so the tail is always our own text and outside text reaches the query only as a
    // bound value.
    class Where {
    public:
        template <std::size_t N>
        consteval Where(const char (&text)[N]) : sql(text)
        {
        }
        const char *text() const { return sql; }

    private:
        const char *sql;
    };

    // One selected row, handed to a row reader. Columns count from 0.
    class Row {
    public:
        explicit Row(sqlite3_stmt *statement) : statement(statement) {}
        bool isNull(int column) const;
        // NULL reads as "".
        QString text(int column) const;
        qint64 integer(int column) const;
        double real(int column) const;
        // Absent when NULL.
        std::optional<QString> optionalText(int column) const;
        std::optional<Date> optionalDate(int column) const;

    private:
        sqlite3_stmt *statement;
    };

    // The schema version written into the file at every open.
    static constexpr int schema = 3;
    // Every table of the schema, in the order an encrypted copy is verified.
    static const QStringList &tables();
    // The placeholders of the 19-column item insert.
    static const QString &itemSlots();
    // The 19 item columns, in the order every item insert and select uses.
    static const QString &itemColumns();

    // How long the file is kept. One kept across runs is made and brought up to date in commits
    // that reach the disk before they return. One of this run only (the demo's, or a stand-in
    // when the index cannot be opened: its key lives only in the process) is made without
    // waiting for the disk, as a crash leaves nothing of it that anyone reads again; its later
    // commits reach the disk before they return, as every other's do.
    enum class Kept { acrossRuns, thisRunOnly };

    // Opens the file, creating it and its folder when missing, and brings its schema up to date.
    // With a key (exactly 32 bytes, used raw) the file is encrypted; without one it is a plain
    // SQLite file. Throws IndexError, also when the folder cannot be made.
    Index(const QString &path, const std::optional<QByteArray> &key, Kept kept = Kept::acrossRuns);
    ~Index();
    Index(const Index &) = delete;
    Index &operator=(const Index &) = delete;

    const QString &path() const { return filePath; }
    // The encryption library's version on this connection; "" when encryption is not in use.
    QString cipherVersion() const;

    // Whether the file is an unencrypted SQLite database.
    static bool isPlain(const QString &path);
    // Copies the plain index at `plain` into an encrypted file at `into` under `key`, verifies
    // the copy table by table, puts it in place and removes the plain file. On failure the plain
    // file stays. Throws IndexError, also when a file cannot be removed or moved.
    static void encrypt(const QString &plain, const QString &into, const QByteArray &key);
    // Every byte as two lower-case hexadecimal digits.
    static QString hex(const QByteArray &data);

    // The items selected by a WHERE tail with its bound values; empty when the statement fails.
    QList<Item> items(Where where, const Values &values) const;

    // Item writes. The four transactional writers run in one BEGIN IMMEDIATE transaction and
    // roll back before they throw, leaving the index as it was.

    // Replaces everything stored for a source with `items` and stamps its import time.
    void replace(Source source, const QList<Item> &items);
    void upsert(const Item &item);
    // Applies changes received from another device: removes `removing`, writes `items` and
    // stamps each source of `touching` with `at`.
    void merge(const QList<Item> &items, const QStringList &removing, const QSet<Source> &touching, Date at);
    // Removes a source's items and marks it disconnected.
    void disconnect(Source source);
    // Removes one item; failures are dropped.
    void remove(const QString &id);
    void setEnabled(Source source, bool enabled);

    // Runs `work`, whose writes to this index then land in one transaction, committed with one
    // sync to disk: so that writes which belong together (an item and the agent log line that
    // can undo it) reach the file together or not at all. A writer that fails inside it still
    // undoes only its own work, as it would alone; a log commit inside it is part of it. Other
    // threads wait until it ends. Inside another batch it is part of that one. Throws IndexError
    // when the transaction cannot begin or commit, after undoing it, or what `work` throws.
    void batch(const std::function<void()> &work);
    // batch() committed without waiting for the disk: for an index thrown away with the process
    // (a demo's, whose key lives only in memory), where a power loss costs nothing.
    void unsyncedBatch(const std::function<void()> &work);

    QSet<Source> enabledSources() const;
    std::optional<Date> importedAt(Source source) const;
    int count(Source source) const;
    // A source's items by title.
    QList<Item> all(Source source) const;
    // The items of a listing, less the hidden ones.
    QList<Item> listed(const Listing &listing, const Hidden &hidden = {}) const;
    // The rows of those items in the listing's order, without reading them: a page counts its
    // list by them and reads the rows of a stretch of it with itemsAt, so the stretches it reads
    // make up the whole list as listed() gives it.
    QList<qint64> listingOrder(const Listing &listing, const Hidden &hidden = {}) const;
    // The items of the rows in the order given, a row given twice twice; rows gone since are
    // left out.
    QList<Item> itemsAt(const QList<qint64> &rows) const;
    // The titles of the rows, by row, nothing else read; rows gone since have none.
    QHash<qint64, QString> titlesAt(const QList<qint64> &rows) const;
    // The titles of the source's items other than those of the kind left out, less the hidden
    // ones, in no order and nothing else read: what a question about titles alone needs.
    QStringList titles(Source source, const QString &leftOut, const Hidden &hidden = {}) const;
    // The rows of the open reminders, less the hidden ones, each with its list: by due date, the
    // undated last, then by title.
    QList<GroupedRow> openReminderRows(const Hidden &hidden = {}) const;
    // The lists that have open reminders, less the hidden ones, in the order of their first
    // open reminders by title, each with that reminder's colour.
    QList<ReminderList> openReminderLists(const Hidden &hidden = {}) const;
    // The rows recent() of the one source reads, with their containers, less the hidden ones.
    QList<GroupedRow> recentRows(Source source, int limit, const Hidden &hidden = {}) const;
    // The rows of the calendar items events() gives for [from, to), less the hidden ones, in its
    // order, with when each lies.
    QList<EventSpan> eventSpans(Date from, Date to, const Hidden &hidden = {}) const;
    // The rows of the open reminders due in [from, to), less the hidden ones, in the order of
    // openReminders(), with when each is due.
    QList<DueRow> dueRows(Date from, Date to, const Hidden &hidden = {}) const;
    // The matches of the items recent() of the sources picks, less the hidden ones, in its
    // order, their items not read.
    QList<SearchMatch> recentMatches(const QList<Source> &sources, int limit, const Hidden &hidden = {}) const;
    // The matches of the calendar items events() gives for [from, to), less the hidden ones, in
    // its order, their items not read.
    QList<SearchMatch> eventMatches(Date from, Date to, const Hidden &hidden = {}) const;

    // Queries. None throws: a failing statement reads as an empty result.

    // Calendar items overlapping [from, to): all-day first, then by start, then title.
    QList<Item> events(Date from, Date to) const;
    QList<Item> openReminders(Date dueBefore) const;
    int openRemindersWithoutDate() const;
    // Items matching the text, best first, at most `limit`.
    QList<Item> search(const QString &text, int limit) const;
    // Brings the substring search's trigram table and letter masks up to every item, a few
    // hundred rows per hold of the connection; until it has, that search reads every item. Run
    // after an import has landed; a failure is dropped (the search keeps reading every item).
    // A stop ends it before its next hold: what it added stays, and the next build goes on
    // from there.
    void indexSubstrings(const std::stop_token &stop = {});
    // search() followed by the calendar events of the people it found.
    QList<Item> searchWithGuests(const QString &text, int limit) const;
    // The matches of searchWithGuests(), in its order, their items not read.
    QList<SearchMatch> searchMatches(const QString &text, int limit) const;
    // Contact cards holding any of the handles.
    QList<Item> contacts(const QStringList &matching) const;
    // Items of `in` holding any of the handles, by title.
    QList<Item> itemsSharing(const QStringList &handles, Source in) const;
    // itemsSharing() of each list of handles, in the order of the lists, read at once: the
    // people of a whole page of items cost one lookup, not one per item.
    QList<QList<Item>> itemsSharingEach(const QList<QStringList> &handles, Source in) const;
    // The matches of itemsSharing(), in its order, their items not read.
    QList<SearchMatch> matchesSharing(const QStringList &handles, Source in) const;
    // What the recount needs in one pass: the number of items per source (a source without items
    // has no entry), which of `marked` the index holds, and the ids of the items holding any of
    // `handles`, each with its source.
    struct Tally {
        QHash<Source, int> counts;
        QSet<QString> held;
        QHash<QString, Source> sharing;
    };
    Tally tally(const QSet<QString> &marked, const QStringList &handles) const;
    // Items of every source but `excluding` holding any of the handles, newest first.
    QList<Item> itemsFor(const QStringList &handles, Source excluding) const;
    // The newest items of the sources (optionally of one kind) that carry a time.
    QList<Item> recent(const QList<Source> &sources, const std::optional<QString> &kind, int limit) const;
    // The items of one source and kind, newest first.
    QList<Item> items(Source source, const QString &kind) const;
    int unread(Source source) const;
    // How many of recent() of each source on its own, at most `newest` of each, are unread, in
    // all, leaving out the items of `hiddenIDs` and those holding a handle whose key is in
    // `hiddenKeys`.
    int unreadAmongNewest(const QList<Source> &sources, int newest, const QSet<QString> &hiddenIDs, const QSet<QString> &hiddenKeys) const;
    std::optional<Item> item(const QString &id) const;


    // ---- Imports that land in chunks (IndexItems.cpp) ----
    // A read hands its items over in chunks as it goes. They wait beside the items, unseen by
    // every query, until landImport replaces the source's items with them in one transaction:
    // readers never see half an import, and a read that fails leaves the old items whole. A
    // source's stamp of its store (what its connector said identifies the store's state as the
    // read began) is kept with what it landed, so that a start can tell an unchanged store; every
    // other write of a source's items forgets it. Throws IndexError where told.

    // Adds items to the source's waiting import; the first chunk of a read first drops, in the
    // same transaction, what an import that never landed left. Throws IndexError.
    void addToImport(Source source, const QList<Item> &items, bool first);
    // While the source is connected: replaces its items with the waiting ones, stamps its import
    // time and keeps `store`, all in one transaction. Answers whether it wrote; the waiting items
    // are gone either way. Throws IndexError, leaving the old items as they were.
    bool landImport(Source source, const std::optional<QString> &store);
    // Drops the items waiting for the source, after a read failed; a failure is dropped (they
    // go at its next import or when it is turned off).
    void dropImport(Source source);
    // The store stamp the connected source's last import kept; none when there is none, the
    // source is not connected or the index cannot be read.
    std::optional<QString> importedStore(Source source) const;

    // ---- Private marks and dismissals (IndexMarks.cpp) ----
    // Any id may be marked: an item, a contact card ("contacts:..."), a project. A private card
    // keeps the handles it had when last seen (the preference "private.handles"), so its people
    // stay hidden after the card vanishes, and the cards that now hold those handles can take the
    // mark over.
    //
    // The privacy reads throw IndexError when the index cannot be read: a failure must never
    // pass for "nothing is private".

    QSet<QString> privateIDs() const;
    // Marks or unmarks; a failure is dropped (read privateIDs to learn what holds).
    void setPrivate(const QString &id, bool on);
    // The handles of private people; brings "private.handles" in line with the cards.
    QSet<QString> privateHandles();
    // Private card ids with their kept handles (empty for a card never seen).
    QHash<QString, QStringList> privatePeople() const;
    // Cards not yet private that hold every handle of a private card gone from the index.
    QList<Item> cardsTakingOver(const QString &id) const;
    // Other cards, not private and not taking over, that share a handle with a private card.
    QList<Item> cardsSharing(const QString &id) const;
    // Moves a card's mark to the cards taking over and removes it; no, changing nothing, when
    // the takers differ from `expecting` (what the user was shown), and no when any step fails.
    bool unmark(const QString &id, const std::optional<QSet<QString>> &expecting);
    void dismiss(const QStringList &ids);
    QSet<QString> dismissed() const;

    // ---- Projects, members and turned-down suggestions (IndexProjects.cpp) ----
    // Reads answer empty on failure; writes drop their errors, but saveProject inside a batch
    // throws them (IndexError) and fails the batch. deleteProject and addMembers run in one
    // transaction each, so a failure leaves nothing half done.

    QList<Project> projects() const;
    // Inserts, or renames and moves an existing project (its creation time stays).
    void saveProject(const Project &project);
    // The project with its members, skips and private mark; plans and preferences stay.
    void deleteProject(const QString &id);
    // The members that were not there yet, in input order; empty when the addition failed.
    QList<Member> addMembers(const QList<Member> &members);
    void removeMembers(const QString &project, const QStringList &items);
    // In the order they were added.
    QList<Member> members(const QString &project) const;
    // Projects without members have no entry.
    QHash<QString, int> memberCounts() const;
    QStringList projectIDs(const QString &item) const;
    void skip(const QString &project, const QString &item);
    void unskip(const QString &project, const QString &item);
    QSet<QString> skips(const QString &project) const;

    // ---- Plans, the agent log and preferences (IndexPlans.cpp) ----

    // Stores the plan's JSON form; a plan that cannot be encoded is not written. Finished plans
    // (done, undone, cancelled) beyond the newest 200 are dropped, never the one just saved. A
    // failure is dropped, but inside a batch it is thrown (IndexError) and fails the batch.
    void savePlan(const Plan &plan);
    // Newest created first; rows that do not decode are skipped.
    QList<Plan> plans() const;
    std::optional<Plan> plan(const QString &id) const;
    // The agent log keeps the newest 500 actions. An action is either committed at once or held
    // in memory until the next commit of the log; every reader of the log sees held actions too.

    // Commits the action, with every action still held, in one transaction: one sync to disk
    // (inside a batch, with the batch). Throws IndexError when it cannot be written; the held
    // actions then stay held and the action is not kept.
    void logAgent(const AgentAction &action);
    // Holds the action without touching the file; flushAgentLog, the next logAgent or closing
    // the index writes it.
    void holdAgent(const AgentAction &action);
    // Commits the held actions in one transaction; on a failure they stay held.
    void flushAgentLog();
    // Newest first, held actions included.
    QList<AgentAction> agentLog(int limit) const;
    void markUndone(const QString &id);
    std::optional<QString> pref(const QString &key) const;
    // No value removes the key.
    void setPref(const QString &key, const std::optional<QString> &value);

private:
    struct Closer {
        void operator()(sqlite3 *db) const;
    };
    struct Finalizer {
        void operator()(sqlite3_stmt *statement) const;
    };
    // A prepared statement, finalized when it goes out of scope.
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;
    using RowReader = std::function<void(const Row &)>;

    // Runs work under the connection's mutex.
    template <class Work>
    auto locked(Work &&work) const
    {
        std::lock_guard hold(mutex);
        return work();
    }
    // Runs work as one write transaction under the mutex: BEGIN IMMEDIATE, then COMMIT, or
    // ROLLBACK and the first error passed on. Inside a batch it is a savepoint of the batch's
    // transaction, so a failed writer still undoes only its own work.
    template <class Work>
    void transaction(Work &&work) const
    {
        std::lock_guard hold(mutex);
        transactionUnlocked(work);
    }
    template <class Work>
    void transactionUnlocked(Work &&work) const
    {
        const bool nested = batchOpen;
        execUnlocked(nested ? QStringLiteral("SAVEPOINT step") : QStringLiteral("BEGIN IMMEDIATE"));
        try {
            work();
            execUnlocked(nested ? QStringLiteral("RELEASE step") : QStringLiteral("COMMIT"));
        } catch (...) {
            rollbackUnlocked(nested);
            throw;
        }
    }

    // SQL text of one or more statements; throws IndexError.
    void exec(const QString &sql) const;
    void execUnlocked(const QString &sql) const;
    // Undoes the open transaction, or only the innermost savepoint when nested.
    void rollbackUnlocked(bool nested = false) const;
    // Compiles one statement; throws IndexError.
    Statement prepare(const QString &sql) const;
    // Resets the statement, clears its bindings and binds the values from parameter 1.
    static void bind(const Statement &statement, const Values &values);
    // Steps once: yes when a row is ready, no when done; throws IndexError on an error.
    bool step(const Statement &statement) const;
    // One write statement: prepare, bind, step once; throws IndexError.
    void writeUnlocked(const QString &sql, const Values &values) const;
    void write(const QString &sql, const Values &values) const;
    // Every row of a select; a statement that fails to prepare gives no rows and one that fails
    // while stepping gives the rows read before.
    void queryUnlocked(const QString &sql, const Values &values, const RowReader &reader) const;
    template <class T, class Reader>
    QList<T> query(const QString &sql, const Values &values, Reader reader) const
    {
        QList<T> rows;
        locked([&] { queryUnlocked(sql, values, [&](const Row &row) { rows.append(reader(row)); }); });
        return rows;
    }
    // The first column of the first row; -1 when there is no row.
    qint64 rowCount(const QString &sql) const;
    // The connection's current error message.
    QString errorMessage() const;

    // The 19 values of an item row, and an item read back from a selected row.
    static Values values(const Item &item);
    static Item readItem(const Row &row);
    // The condition that picks the newest rows of the sources that carry a time (optionally of
    // one kind), at most `limit`, appending its values.
    static QString newestRows(const QList<Source> &sources, const std::optional<QString> &kind, int limit, Values &values);
    // The condition that picks a listing's rows, less the hidden ones, appending its values.
    static QString listingRows(const Listing &listing, const Hidden &hidden, Values &values);
    // " AND " the conditions that leave the hidden items out; empty when none is hidden.
    static QString hiddenRows(const Hidden &hidden, Values &values);
    // A list bound to a statement, as the JSON array its json_each(?) walks.
    static QString jsonArray(const QJsonArray &values);
    // The query that picks those rows, naming their rowid `newest`.
    static QString newestPick(const QList<Source> &sources, const std::optional<QString> &kind, int limit, Values &values);
    // The item select with a tail built in our code from constant pieces.
    QList<Item> selectItems(const QString &tail, const Values &values) const;
    // The same, read as matches.
    QList<SearchMatch> selectMatches(const QString &tail, const Values &values) const;
    // The ids of the best full-text hits of a match text, best first; at most `limit` (all when
    // negative).
    QStringList rankedIDs(const QString &match, int limit) const;

    // The columns of an item or of a match, and one read back from a row selected with them.
    static const QString &columnsOf(const Item *);
    static const QString &columnsOf(const SearchMatch *);
    static void readInto(const Row &row, Item &item);
    static void readInto(const Row &row, SearchMatch &match);
    // search(), searchWithGuests() and itemsSharingEach(), read as items or as matches.
    template <class Found>
    QList<Found> searchAs(const QString &text, int limit) const;
    template <class Found>
    QList<Found> withGuests(QList<Found> found) const;
    template <class Found>
    QList<QList<Found>> sharingEach(const QList<QStringList> &handles, Source in) const;
    // The substring search: rows holding the text, by title then rowid, at most `limit`.
    template <class Found>
    QList<Found> substringSearch(const QString &text, int limit) const;
    // Adds the next rows to the substring index; whether rows remain.
    bool indexSubstringsUnlocked(int rows);
    // After an item row was inserted: adds it to the substring index when the index has passed
    // its rowid. Rows an item write deleted are counted with deletedUnlocked.
    void coverUnlocked(const Item &item);
    void deletedUnlocked();
    qint64 dataVersionUnlocked() const;

    // The body of batch() and unsyncedBatch(), under the mutex.
    void batchUnlocked(const std::function<void()> &work, bool synced);

    // Files the rows of a source in handleRows when they are not; no when they cannot be read.
    bool fileHandlesUnlocked(Source source) const;

    // The body of replace(), run inside its transaction.
    void replaceUnlocked(Source source, const QList<Item> &items);
    // Removes a source's items and full-text rows inside a write; the highest rowid left.
    std::optional<qint64> clearUnlocked(Source source);

    // ---- Private marks (IndexMarks.cpp) ----
    struct KeptHandles {
        // The handles of the private cards now: a card's own when it is in the index, else
        // what was stored for it.
        QHash<QString, QStringList> kept;
        // "private.handles" as stored.
        QHash<QString, QStringList> stored;
    };
    // Throws IndexError when the marks or the stored handles cannot be read.
    KeptHandles keptPrivateHandles() const;
    // The first column of every row as text; throws IndexError on any failure.
    QStringList strictTexts(const QString &sql, const Values &values) const;

    // The statement of one of this code's own SQL texts, which are few, prepared at its first
    // use and kept for the connection's life; it comes reset and unbound. Under the mutex.
    const Statement &kept(const QString &sql) const;
    // A select's statement, kept by its SQL text like those. The texts of lists ("IN (?,?,?)")
    // vary with their length, so at most keptReadLimit are kept: when they are all taken, the
    // ones not stepping are let go. Under the mutex.
    struct KeptRead {
        Statement statement;
        // While its rows are read; a reader that asks the same text again gets a statement of its own.
        bool stepping = false;
    };
    static constexpr std::size_t keptReadLimit = 96;
    KeptRead *keptRead(const QString &sql) const;
    // Writes the held actions and `also` in one transaction (inside a batch, a savepoint of
    // its transaction), trims the log, and forgets the held ones written; throws IndexError,
    // holding them still. Under the mutex.
    void commitAgentLogUnlocked(const std::optional<AgentAction> &also);

    void migrate();
    static void encryptInto(const QString &plain, const QString &partial, const QByteArray &key);

    QString filePath;
    // Registered on the connection, so it outlives it; used under the mutex.
    mutable Relevance relevance;
    mutable Substrings substrings;
    mutable HandleRows handleRows;
    std::unique_ptr<sqlite3, Closer> db;
    // Recursive so that a batch can hold it across the operations it runs.
    mutable std::recursive_mutex mutex;
    // Whether a batch's transaction is open; read and written under the mutex.
    mutable bool batchOpen = false;
    // Declared after the connection, so finalized before it closes.
    mutable std::map<QString, Statement> statements;
    mutable std::map<QString, KeptRead> reads;
    // Rows of agent_log, counted at the first commit of the log and kept since, so that the
    // trim reads no table; -1 until then. Under the mutex.
    qint64 loggedActions = -1;
    // Actions not yet committed, oldest first. Taken with heldLock alone, so holding one never
    // waits for the connection; a reader holds the mutex too, so a commit in progress never
    // shows an action twice or not at all.
    mutable std::mutex heldLock;
    QList<AgentAction> held;
    // Held actions written inside the open batch, oldest first: held again when the batch rolls
    // back. Under the mutex.
    QList<AgentAction> heldInBatch;
};
