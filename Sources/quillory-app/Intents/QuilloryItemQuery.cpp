/*
 * Answers both lookups the same way: wait for the desk, let it choose the items, then copy them
 * into entities in the order it gave. Nothing is filtered or sorted here, so limits and visibility
 * are the desk's to apply. Its refusals pass on to the awaiting caller.
 */
#include "Intents/QuilloryItemQuery.h"

#include "AgentServer/AgentDesk.h"
#include "Intents/IntentDesk.h"

namespace {

QList<QuilloryItem> entitiesOf(const QList<Item> &items)
{
    QList<QuilloryItem> entities;
    entities.reserve(items.size());
    for (const Item &item : items)
        entities.append(QuilloryItem::from(item));
    return entities;
}

} // namespace

QCoro::Task<QList<QuilloryItem>> QuilloryItemQuery::entities(QStringList ids)
{
    QCoro::Task<AgentDesk *> finding = IntentDesk::desk();
    AgentDesk *desk = co_await finding;
    co_return entitiesOf(desk->siriItems(ids));
}

QCoro::Task<QList<QuilloryItem>> QuilloryItemQuery::entitiesMatching(QString text)
{
    QCoro::Task<AgentDesk *> finding = IntentDesk::desk();
    AgentDesk *desk = co_await finding;
    co_return entitiesOf(desk->siriFind(text, found));
}
