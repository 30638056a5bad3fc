/*
 * Offers text to Journal's sharing service: both functions ask whether the service exists before
 * asking whether it can take this text, and `share` repeats these checks itself, so calling
 * `takes` first is optional.
 */
#include "Model/JournalShare.h"

#include "ShareServices.h"

#include <QVariant>

namespace JournalShare {

bool takes(const QString &text)
{
    const ShareServices &services = ShareServices::current();
    const QString name = QString(service);
    return services.has(name) && services.canPerform(name, {text});
}

bool share(const QString &text)
{
    ShareServices &services = ShareServices::current();
    const QString name = QString(service);
    if (!services.has(name) || !services.canPerform(name, {text}))
        return false;
    return services.perform(name, {text});
}

} // namespace JournalShare
