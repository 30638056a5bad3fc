#pragma once

#include "Date.h"

#include <QHashFunctions>
#include <QString>

// One entry of the agent action log: what an agent did, when, and the token that takes it back.
struct AgentAction {
    QString id;
    Date at;
    QString agent;
    QString tool;
    QString line;
    // Empty when the action cannot be undone.
    QString undo;
    // The only field that changes after the entry is made.
    bool undone = false;

    bool canUndo() const { return !undo.isEmpty() && !undone; }

    bool operator==(const AgentAction &) const = default;
};

inline size_t qHash(const AgentAction &action, size_t seed = 0) noexcept
{
    return qHashMulti(seed, action.id, action.at, action.agent, action.tool, action.line, action.undo,
                      action.undone);
}
