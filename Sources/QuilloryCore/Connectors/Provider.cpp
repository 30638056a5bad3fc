/*
 * Maps each account provider to its fixed texts: a raw identifier, a display name and a short
 * description. The identifier also works backwards, through a search over the list of all
 * providers.
 */
#include "Provider.h"

QString rawValue(Provider provider)
{
    switch (provider) {
    case Provider::icloud: return QStringLiteral("icloud");
    case Provider::google: return QStringLiteral("google");
    case Provider::microsoft: return QStringLiteral("microsoft");
    case Provider::yahoo: return QStringLiteral("yahoo");
    case Provider::other: break;
    }
    // Reached by `other`, and by a value outside the enumerators, so the function returns a text
    // in either case.
    return QStringLiteral("other");
}

std::optional<Provider> ProviderInfo::fromRaw(const QString &text)
{
    // The match is exact, case included: "icloud" is found, "iCloud" gives nullopt. A provider
    // absent from allCases() can't be found here.
    for (const Provider provider : allCases()) {
        if (rawValue(provider) == text)
            return provider;
    }
    return std::nullopt;
}

const QList<Provider> &ProviderInfo::allCases()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QList<Provider> cases = {Provider::icloud, Provider::google, Provider::microsoft, Provider::yahoo,
                                          Provider::other};
    return cases;
}

QString ProviderInfo::id(Provider provider)
{
    return rawValue(provider);
}

QString ProviderInfo::name(Provider provider)
{
    switch (provider) {
    case Provider::icloud: return QStringLiteral("iCloud");
    case Provider::google: return QStringLiteral("Google");
    case Provider::microsoft: return QStringLiteral("Microsoft");
    case Provider::yahoo: return QStringLiteral("Yahoo");
    case Provider::other: break;
    }
    return QStringLiteral("Other accounts");
}

QString ProviderInfo::brings(Provider provider)
{
    switch (provider) {
    case Provider::icloud: return QStringLiteral("Your Apple Account");
    case Provider::google: return QStringLiteral("Gmail, Google Calendar and Contacts");
    case Provider::microsoft: return QStringLiteral("Outlook and Microsoft 365");
    case Provider::yahoo: return QStringLiteral("Yahoo Mail, Calendar and Contacts");
    case Provider::other: break;
    }
    return QStringLiteral("Work mail, CalDAV and CardDAV");
}
