// Stored plans, the agent action log and the preferences that travel with the index.

#include "Index/Index.h"

#include "Plans/Plans.h"

namespace {

constexpr qint64 keptPlans = 200;
constexpr qint64 keptActions = 500;

AgentAction readAction(const Index::Row &row)
{
    return AgentAction{row.text(0), Date::fromSince1970(row.real(1)), row.text(2), row.text(3),
                       row.text(4), row.text(5), row.integer(6) != 0};
}

} // namespace

void Index::savePlan(const Plan &plan)
{
    const QString body = Plans::encode(plan);
    // A row no reader could decode would only hide the plan.
    if (body.isEmpty())
        return;
    try {
        locked([&] {
            writeUnlocked(QStringLiteral("INSERT OR REPLACE INTO plans(id,at,body) VALUES(?,?,?)"),
                          {plan.id, plan.created.since1970(), body});
            // Only finished plans (and rows nothing can read) fall out beyond the newest ones; a
            // plan still waiting, running or stopped stays, and so does the plan just saved.
            writeUnlocked(QStringLiteral(
                              "DELETE FROM plans WHERE id<>? "
                              "AND id NOT IN (SELECT id FROM plans ORDER BY at DESC LIMIT ?) "
                              "AND (NOT json_valid(body) OR json_extract(body,'$.state') IN ('done','undone','cancelled'))"),
                          {plan.id, keptPlans});
        });
    } catch (const IndexError &) {
    }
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

std::optional<Plan> Index::plan(const QString &id) const
{
    const QList<QString> bodies = query<QString>(QStringLiteral("SELECT body FROM plans WHERE id=?"), {id},
                                                 [](const Row &row) { return row.text(0); });
    if (bodies.isEmpty())
        return std::nullopt;
    return Plans::decode(bodies.first());
}

void Index::logAgent(const AgentAction &action)
{
    try {
        locked([&] {
            writeUnlocked(QStringLiteral("INSERT OR REPLACE INTO agent_log(id,at,agent,tool,line,undo,undone) "
                                         "VALUES(?,?,?,?,?,?,?)"),
                          {action.id, action.at.since1970(), action.agent, action.tool, action.line, action.undo,
                           action.undone});
            writeUnlocked(QStringLiteral("DELETE FROM agent_log WHERE id NOT IN "
                                         "(SELECT id FROM agent_log ORDER BY at DESC LIMIT ?)"),
                          {keptActions});
        });
    } catch (const IndexError &) {
    }
}

QList<AgentAction> Index::agentLog(int limit) const
{
    return query<AgentAction>(QStringLiteral("SELECT id,at,agent,tool,line,undo,undone FROM agent_log "
                                             "ORDER BY at DESC LIMIT ?"),
                              {qint64(limit)}, readAction);
}

void Index::markUndone(const QString &id)
{
    try {
        write(QStringLiteral("UPDATE agent_log SET undone=1 WHERE id=?"), {id});
    } catch (const IndexError &) {
    }
}

std::optional<QString> Index::pref(const QString &key) const
{
    const QList<QString> values = query<QString>(QStringLiteral("SELECT value FROM prefs WHERE key=?"), {key},
                                                 [](const Row &row) { return row.text(0); });
    return values.isEmpty() ? std::nullopt : std::optional(values.first());
}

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
