/*
 * Decides which items agents may see and which apps they may add to. canRead is the base test:
 * shows builds on it and then checks the item itself, and filter applies shows to a list. Private
 * people are matched by comparison keys, so the handles and their keys must change together,
 * through setPrivateHandles.
 */
#include "AgentGuard.h"

#include "Agent/Agent.h"
#include "Model/Handles.h"

AgentGuard::AgentGuard(QHash<Source, Reach> reach, QSet<Source> enabled, QSet<QString> privateIDs,
                       QSet<QString> privateHandles)
    : reach(std::move(reach)), enabled(std::move(enabled)), privateIDs(std::move(privateIDs))
{
    setPrivateHandles(std::move(privateHandles));
}

void AgentGuard::setPrivateHandles(QSet<QString> privateHandles)
{
    handles = std::move(privateHandles);
    // Built from the member, because the parameter has already been moved from.
    keys = Handles::keys(QStringList(handles.cbegin(), handles.cend()));
}

bool AgentGuard::canRead(Source app) const
{
    return enabled.contains(app) && reach.value(app, Reach::off) != Reach::off;
}

bool AgentGuard::canWrite(Source app) const
{
    return enabled.contains(app) && reach.value(app, Reach::off) == Reach::write && Agent::writable().contains(app);
}

bool AgentGuard::shows(const Item &item) const
{
    if (!canRead(item.source) || item.locked() || privateIDs.contains(item.id))
        return false;
    if (keys.isEmpty())
        return true;
    return std::none_of(item.handles.cbegin(), item.handles.cend(),
                        [this](const QString &handle) { return keys.contains(Handles::key(handle)); });
}

QList<Item> AgentGuard::filter(const QList<Item> &items) const
{
    QList<Item> shown;
    for (const Item &item : items) {
        if (shows(item))
            shown.append(item);
    }
    return shown;
}

size_t qHash(const AgentGuard &guard, size_t seed)
{
    // Equal tables can iterate in different orders, so the entry hashes are combined with XOR,
    // which ignores order.
    size_t reachHash = 0;
    for (auto entry = guard.reach.cbegin(); entry != guard.reach.cend(); ++entry)
        reachHash ^= qHashMulti(0, entry.key(), entry.value());
    return qHashMulti(seed, reachHash, guard.enabled, guard.privateIDs, guard.privateHandles());
}
