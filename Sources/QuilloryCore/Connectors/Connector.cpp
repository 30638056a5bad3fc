#include "Connector.h"

#include "Background.h"
#include "DiskAccess.h"

namespace {

// Where a read that came back whole is handed on: a pool of its own, because slow reads may
// hold every thread of the shared one.
QThreadPool &handing()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

QCoro::Task<> Connector::fetchChunks(Take take) const
{
    QCoro::Task<QList<Item>> fetching = fetch();
    QList<Item> items = co_await fetching;
    QCoro::Task<> handOver = Background::run([items = std::move(items), take = std::move(take)]() mutable {
        // Copies share the item's texts, and a list shared with the connector is not copied whole.
        Chunks chunks(std::move(take));
        for (const Item &item : std::as_const(items))
            chunks.add(item);
        items = {};
        chunks.finish();
    }, &handing());
    co_await handOver;
}

QList<Item> Connector::gathered(const std::function<void(const Take &)> &read)
{
    QList<Item> items;
    read([&items](QList<Item> &&chunk) { items.append(std::move(chunk)); });
    return items;
}

void Connector::Chunks::add(Item item)
{
    if (chunk.isEmpty())
        chunk.reserve(chunkSize);
    chunk.append(std::move(item));
    if (chunk.size() >= chunkSize)
        take(std::exchange(chunk, {}));
}

void Connector::Chunks::finish()
{
    if (!chunk.isEmpty())
        take(std::exchange(chunk, {}));
}

Access DiskConnector::access() const
{
    return DiskAccess::canRead(path()) ? Access::granted : Access::denied;
}

QCoro::Task<bool> DiskConnector::requestAccess() const
{
    co_return access() == Access::granted;
}
