#pragma once

#include "Agent/AgentAction.h"
#include "Clock.h"

#include <QObject>

#include <optional>

class Index;

// Puts agent actions into the index's log. An action that can be undone is committed before
// write returns, with every action still waiting, so its token survives a crash right after the
// reply; any other waits in the index's memory, where every reader of the log sees it, and is
// committed with the others `delay` seconds after the first of them, through the process's
// Clock on this object's thread. Whatever still waits is written as the index closes. A failure
// to write an action that can be undone is thrown (IndexError): its token would be lost, so
// the write it records must not stand either. Inside a batch of the index such an action
// commits with the batch, and the failure fails the batch.
class AgentLogWriter : public QObject {
public:
    static constexpr double delay = 0.2;

    explicit AgentLogWriter(Index &index) : index(index) {}

    void write(const AgentAction &action);

private:
    Index &index;
    std::optional<Clock::TimerId> flush;
};
