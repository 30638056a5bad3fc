/*
 * Routes requests to named sharing services through one process-wide pointer, with a built-in
 * system form used while that pointer is null. The system form looks names up in a table shared by
 * the whole process; its lock covers just the lookup or the insert. The recording form answers
 * from its own table and lists accepted hand-overs instead of passing them on. The scoped form
 * swaps the pointer and restores the former one when destroyed, so nested scopes must end in
 * reverse order.
 */
#include "ShareServices.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace {

std::atomic<ShareServices *> installedShareServices{nullptr};

std::mutex providedLock;

// Built on the first call, so a provide made during another file's static initialisation finds the
// table ready.
QHash<QString, SystemShareServices::Service> &provided()
{
    static QHash<QString, SystemShareServices::Service> services;
    return services;
}

// A copy, so that a service runs without the lock held (it may provide another).
std::optional<SystemShareServices::Service> service(const QString &name)
{
    std::lock_guard guard(providedLock);
    const auto found = provided().constFind(name);
    if (found == provided().constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

ShareServices &ShareServices::current()
{
    ShareServices *services = installedShareServices.load();
    if (services)
        return *services;
    static SystemShareServices system;
    return system;
}

void ShareServices::install(ShareServices *services)
{
    installedShareServices.store(services);
}

void SystemShareServices::provide(const QString &name, Service service)
{
    std::lock_guard guard(providedLock);
    provided().insert(name, std::move(service));
}

bool SystemShareServices::has(const QString &name) const
{
    return service(name).has_value();
}

bool SystemShareServices::canPerform(const QString &name, const QVariantList &items) const
{
    const std::optional<Service> found = service(name);
    return found && found->accepts(items);
}

bool SystemShareServices::perform(const QString &name, const QVariantList &items)
{
    // This copy stays callable even if provide replaces the name meanwhile.
    const std::optional<Service> found = service(name);
    return found && found->accepts(items) && found->perform(items);
}

void RecordingShareServices::add(const QString &service, Accepts accepts)
{
    // Calling an empty std::function throws, so a missing test becomes one that accepts
    // everything.
    services_.insert(service, accepts ? std::move(accepts) : [](const QVariantList &) { return true; });
}

bool RecordingShareServices::has(const QString &service) const
{
    return services_.contains(service);
}

bool RecordingShareServices::canPerform(const QString &service, const QVariantList &items) const
{
    const auto found = services_.constFind(service);
    return found != services_.constEnd() && (*found)(items);
}

bool RecordingShareServices::perform(const QString &service, const QVariantList &items)
{
    if (!canPerform(service, items))
        return false;
    handed_.append({service, items});
    return true;
}

ScopedShareServices::ScopedShareServices(ShareServices &services) : previous(installedShareServices.load())
{
    ShareServices::install(&services);
}

ScopedShareServices::~ScopedShareServices()
{
    ShareServices::install(previous);
}
