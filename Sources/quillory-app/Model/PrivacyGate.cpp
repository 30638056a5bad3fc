/*
 * Decides which items count as private and runs the timed unlock that lets them show. The filters
 * read the id and key sets that reloadPrivate() fills; unlock() goes through verify(), stores an
 * end time and starts a task that clears it. No flag says "unlocked": the stored end is compared
 * with the clock, so an unlock lapses on time even if the task runs late. visible() and hidden()
 * do not look at the unlock.
 */
#include "Model/PrivacyGate.h"

#include "Clock.h"
#include "Defaults.h"
#include "Model/Item.h"
#include "MainTask.h"
#include "Model/Handles.h"

#include <QPointer>

#include <algorithm>

namespace {

// How long an unlock lasts when the user chose nothing, and at the most.
constexpr qint64 defaultRelockMinutes = 2;
constexpr qint64 longestRelockMinutes = 1440;
constexpr double demoUnlock = 120;

} // namespace

PrivacyGate::PrivacyGate(bool demo, Defaults &defaults, TaskQueue &tasks, Index &index, DemoState &demoState, Links links,
                         QObject *parent)
    : QObject(parent), demo(demo), defaults(defaults), tasks(tasks), index(index), demoState(demoState), links(std::move(links))
{
}

bool PrivacyGate::isPrivate(const Item &item) const
{
    if (privateIDs().contains(item.id))
        return true;
    if (privateKeys().isEmpty())
        return false;
    // Both sides are compared as keys, the form reloadPrivate() derives from the private handles.
    return std::any_of(item.handles.cbegin(), item.handles.cend(),
                       [&](const QString &handle) { return privateKeys().contains(Handles::key(handle)); });
}

QList<Item> PrivacyGate::visible(QList<Item> items) const
{
    if (!privateIDs().isEmpty())
        items.removeIf([this](const Item &item) { return isPrivate(item); });
    return items;
}

Hidden PrivacyGate::hidden() const
{
    if (privateIDs().isEmpty())
        return {};
    return Hidden{privateIDs(), privateKeys()};
}

bool PrivacyGate::unlocked() const
{
    return unlockedUntil().value_or(Date::distantPast()) > Clock::current().now();
}

QCoro::Task<> PrivacyGate::unlock()
{
    // A running unlock is neither prolonged nor asked about again.
    if (unlockedUntil() && *unlockedUntil() > Clock::current().now())
        co_return;
    if (demo) {
        setUnlockedUntil(Clock::current().now().adding(demoUnlock));
        scheduleRelock();
        co_return;
    }
    // The gate may be destroyed while the user is being asked, so no member may be touched after
    // the await before this is checked.
    const QPointer<PrivacyGate> self(this);
    QCoro::Task<bool> asking = verify(QStringLiteral("show private items"));
    const bool verified = co_await asking;
    if (!self || !verified)
        co_return;
    // Another kind of value, or none, reads as the default; a huge one is capped, so the end
    // stays a time.
    qint64 minutes = defaults.integer(QStringLiteral("private.relockMinutes")).value_or(0);
    // A stored 0 becomes 2 minutes, an unlock of 120 seconds; 5000 becomes 1440, or 86400 seconds.
    if (minutes < 1)
        minutes = defaultRelockMinutes;
    minutes = std::min(minutes, longestRelockMinutes);
    setUnlockedUntil(Clock::current().now().adding(double(minutes) * 60));
    scheduleRelock();
}

void PrivacyGate::scheduleRelock()
{
    // Only one relock may be pending, or an older one would end a newer unlock early.
    relock.cancel();
    const Date end = unlockedUntil().value_or(Clock::current().now());
    // An end that is missing or already past still waits one second.
    const double wait = std::max(end.since(Clock::current().now()), 1.0);
    relock = tasks.start([this, wait]() -> MainTask {
        if (!co_await Tasks::sleep(wait))
            co_return;
        relockNow();
    });
}

void PrivacyGate::relockNow()
{
    relock.cancel();
    setUnlockedUntil(std::nullopt);
    setPrivateProblem(std::nullopt);
}

#include "moc_PrivacyGate.cpp"
