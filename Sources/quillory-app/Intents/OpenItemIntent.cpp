/*
 * Waits for the desk and has it open the item by id alone; the id is copied into the coroutine, so
 * the intent need not outlive the wait.
 */
#include "Intents/OpenItemIntent.h"

#include "AgentServer/AgentDesk.h"
#include "Intents/IntentDesk.h"

namespace {

QCoro::Task<IntentResult> open(QString id)
{
    QCoro::Task<AgentDesk *> finding = IntentDesk::desk();
    AgentDesk *desk = co_await finding;
    desk->siriOpen(id);
    co_return IntentResult{};
}

} // namespace

QCoro::Task<IntentResult> OpenItemIntent::perform() const
{
    return open(item.id);
}
