#include "SystemLibrary.h"

#include <dlfcn.h>

namespace {

QString loaderReason()
{
    const char *reason = dlerror();
    return reason ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown reason");
}

} // namespace

// Its own symbols stay its own, so nothing else in the process binds to them by chance. It is
// never closed: its functions may be held anywhere, up to the end of the process.
SystemLibrary::SystemLibrary(const char *soname) : soname(soname), handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    if (!handle)
        throw TextError(QStringLiteral("%1 cannot be opened: %2").arg(QLatin1String(soname), loaderReason()));
}

void *SystemLibrary::address(const char *name) const
{
    // Only data can have a null address, never a function, so null is "not found".
    dlerror();
    if (void *found = dlsym(handle, name))
        return found;
    throw TextError(QStringLiteral("%1 has no function %2: %3").arg(QLatin1String(soname), QLatin1String(name), loaderReason()));
}
