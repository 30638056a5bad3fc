// Stored plans, the agent action log and the preferences that travel with the index.

#include "Index/Index.h"

#include "Plans/Plans.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

// Counts the newest plans in any state; older unfinished ones stay beyond it, so the table can
// hold more than this.
constexpr qint64 keptPlans = 200;
constexpr qint64 keptActions = 500;

// Reads by position, so the columns of selectActions must keep this order.
AgentAction readAction(const Index::Row &row)
{
    return AgentAction{row.text(0), Date::fromSince1970(row.real(1)), row.text(2), row.text(3),
                       row.text(4), row.text(5), row.integer(6) != 0};
}

// The agent log's statements, each prepared once per connection (kept()).
const QString insertAction = QStringLiteral("INSERT OR REPLACE INTO agent_log(id,at,agent,tool,line,undo,undone) VALUES(?,?,?,?,?,?,?)");
const QString countActions = QStringLiteral("SELECT count(*) FROM agent_log");
// Rows are only ever added at the end, so the lowest rowids are the oldest actions.
const QString trimActions = QStringLiteral("DELETE FROM agent_log WHERE rowid IN (SELECT rowid FROM agent_log ORDER BY rowid LIMIT ?)");
const QString selectActions = QStringLiteral("SELECT id,at,agent,tool,line,undo,undone FROM agent_log ORDER BY at DESC LIMIT ?");
const QString markAction = QStringLiteral("UPDATE agent_log SET undone=1 WHERE id=?");
const QString beginLog = QStringLiteral("BEGIN IMMEDIATE");
const QString commitLog = QStringLiteral("COMMIT");
// The same inside a batch, whose transaction commits the log with the rest.
const QString beginLogStep = QStringLiteral("SAVEPOINT step");
const QString releaseLogStep = QStringLiteral("RELEASE step");

} // namespace

void Index::savePlan(const Plan &plan)
{
    locked([&] {
        try {
            const QString body = Plans::encode(plan);
            // A row no reader could decode would only hide the plan.
            if (body.isEmpty())
                throw IndexError(QStringLiteral("the plan could not be written"));
            writeUnlocked(QStringLiteral("INSERT OR REPLACE INTO plans(id,at,body) VALUES(?,?,?)"),
                          {plan.id, plan.created.since1970(), body});
            // Only finished plans (and rows nothing can read) fall out beyond the newest ones; a
            // plan still waiting, running or stopped stays, and so does the plan just saved.
            writeUnlocked(QStringLiteral(
                              "DELETE FROM plans WHERE id<>? "
                              "AND id NOT IN (SELECT id FROM plans ORDER BY at DESC LIMIT ?) "
                              "AND (NOT json_valid(body) OR json_extract(body,'$.state') IN ('done','undone','cancelled'))"),
                          {plan.id, keptPlans});
        } catch (const IndexError &) {
            // What the batch writes with the plan must not land without it.
            if (batchOpen)
                throw;
        }
    });
}

QList<Plan> Index::plans() const
{
    QList<Plan> plans;
    locked([&] {
        queryUnlocked(QStringLiteral("SELECT body FROM plans ORDER BY at DESC"), {}, [&](const Row &row) {
            if (std::optional<Plan> plan = Plans::decode(row.text(0)))
                plans.append(std::move(*plan));
        });
    });
    return plans;
}

// None both for an id with no row and for a body that does not decode.
std::optional<Plan> Index::plan(const QString &id) const
{
    const QList<QString> bodies = query<QString>(QStringLiteral("SELECT body FROM plans WHERE id=?"), {id},
                                                 [](const Row &row) { return row.text(0); });
    if (bodies.isEmpty())
        return std::nullopt;
    return Plans::decode(bodies.first());
}

// Writes the held actions, then the given one, in one transaction, or in a savepoint when a batch
// is open. Run it under locked(). heldLock is taken only to copy the held list and later to trim
// it, so holdAgent need not wait for the database.
void Index::commitAgentLogUnlocked(const std::optional<AgentAction> &also)
{
    QList<AgentAction> writing;
    {
        std::lock_guard hold(heldLock);
        writing = held;
    }
    // Counted before the given action joins: with 3 held and one given, 4 are written but 3 leave
    // held. An action held meanwhile sits after those 3 and stays for the next commit.
    const qsizetype taken = writing.size();
    if (also)
        writing.append(*also);
    if (writing.isEmpty())
        return;
    // Negative means not counted yet; after the first count the number is carried forward, which
    // saves counting the table on each commit.
    if (loggedActions < 0) {
        const Statement &count = kept(countActions);
        const qint64 counted = step(count) ? sqlite3_column_int64(count.get(), 0) : 0;
        sqlite3_reset(count.get());
        loggedActions = counted;
    }
    qint64 rows = loggedActions;
    const bool nested = batchOpen;
    step(kept(nested ? beginLogStep : beginLog));
    try {
        const Statement &insert = kept(insertAction);
        for (const AgentAction &action : writing) {
            bind(insert, {action.id, action.at.since1970(), action.agent, action.tool, action.line, action.undo, action.undone});
            step(insert);
            ++rows;
        }
        // With 498 rows and 4 written, rows is 502, so the 2 oldest go and 500 remain.
        if (rows > keptActions) {
            const Statement &trim = kept(trimActions);
            bind(trim, {rows - keptActions});
            step(trim);
            rows -= sqlite3_changes(db.get());
        }
        step(kept(nested ? releaseLogStep : commitLog));
    } catch (const IndexError &) {
        // held and loggedActions are untouched so far, so a later call can write the same held
        // actions again.
        rollbackUnlocked(nested);
        throw;
    }
    loggedActions = rows;
    std::lock_guard hold(heldLock);
    // A released savepoint can still be undone with the outer transaction, so the actions are
    // noted in heldInBatch before they leave held.
    if (nested)
        heldInBatch.append(held.first(taken));
    held.remove(0, taken);
}

void Index::logAgent(const AgentAction &action)
{
    locked([&] { commitAgentLogUnlocked(action); });
}

// Keeps the action in memory only; a later logAgent or flushAgentLog writes it, and agentLog shows
// it before then.
void Index::holdAgent(const AgentAction &action)
{
    std::lock_guard hold(heldLock);
    held.append(action);
}

void Index::flushAgentLog()
{
    try {
        locked([&] { commitAgentLogUnlocked(std::nullopt); });
    } catch (const IndexError &) {
    }
}

QList<AgentAction> Index::agentLog(int limit) const
{
    QList<AgentAction> actions;
    locked([&] {
        try {
            const Statement &select = kept(selectActions);
            bind(select, {qint64(limit)});
            const Row row(select.get());
            // Stepped directly: an error ends the loop and keeps the rows read so far.
            while (sqlite3_step(select.get()) == SQLITE_ROW)
                actions.append(readAction(row));
            sqlite3_reset(select.get());
        } catch (const IndexError &) {
        }
        // Read inside the same locked() call as the table, so a commit cannot move an action out
        // of held between the two reads and drop it from the list.
        std::lock_guard hold(heldLock);
        // Prepending puts the latest held action first; the stable sort below keeps that order for
        // equal times, with held ones ahead of stored ones.
        for (const AgentAction &action : held)
            actions.prepend(action);
    });
    std::stable_sort(actions.begin(), actions.end(), [](const AgentAction &left, const AgentAction &right) {
        return left.at > right.at;
    });
    // The statement's limit did not count the held ones: for a limit of 10, 10 rows and 2 held
    // make 12, cut to 10 here. A negative limit means no limit, as it does in SQLite.
    if (limit >= 0 && actions.size() > limit)
        actions.resize(limit);
    return actions;
}

void Index::markUndone(const QString &id)
{
    try {
        locked([&] {
            {
                std::lock_guard hold(heldLock);
                for (AgentAction &action : held) {
                    if (action.id == id) {
                        // Not in the table yet: it will be inserted with undone already set, so no
                        // update is needed.
                        action.undone = true;
                        return;
                    }
                }
            }
            const Statement &update = kept(markAction);
            bind(update, {id});
            step(update);
        });
    } catch (const IndexError &) {
    }
}

std::optional<QString> Index::pref(const QString &key) const
{
    const QList<QString> values = query<QString>(QStringLiteral("SELECT value FROM prefs WHERE key=?"), {key},
                                                 [](const Row &row) { return row.text(0); });
    return values.isEmpty() ? std::nullopt : std::optional(values.first());
}

// No value deletes the row, so pref then answers none. A failed write is dropped without a sign to
// the caller.
void Index::setPref(const QString &key, const std::optional<QString> &value)
{
    try {
        if (value)
            write(QStringLiteral("INSERT OR REPLACE INTO prefs(key,value) VALUES(?,?)"), {key, *value});
        else
            write(QStringLiteral("DELETE FROM prefs WHERE key=?"), {key});
    } catch (const IndexError &) {
    }
}
