#include "ShareServices.h"

#include <atomic>

namespace {

std::atomic<ShareServices *> installed{nullptr};

} // namespace

ShareServices &ShareServices::current()
{
    ShareServices *services = installed.load();
    if (services)
        return *services;
    static SystemShareServices system;
    return system;
}

void ShareServices::install(ShareServices *services)
{
    installed.store(services);
}

bool SystemShareServices::has(const QString &) const
{
    return false;
}

bool SystemShareServices::canPerform(const QString &, const QVariantList &) const
{
    return false;
}

bool SystemShareServices::perform(const QString &, const QVariantList &)
{
    return false;
}

void RecordingShareServices::add(const QString &service, Accepts accepts)
{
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

ScopedShareServices::ScopedShareServices(ShareServices &services) : previous(installed.load())
{
    ShareServices::install(&services);
}

ScopedShareServices::~ScopedShareServices()
{
    ShareServices::install(previous);
}
