/*
 * Answers whether a provider feeds a source, and turns the scan's result into text for
 * diagnostics. summary() walks the providers in the order of ProviderInfo::allCases() and leaves
 * out those without sources. fromRaw() inverts rawValue() by trying the values in allCases(), so a
 * new Read value needs adding to both.
 */
#include "LinkedAccounts.h"

#include <algorithm>

bool LinkedAccounts::has(Provider provider) const
{
    return !feeds.value(provider).isEmpty();
}

QString LinkedAccounts::summary() const
{
    QStringList parts{rawValue(read)};
    for (const Provider provider : ProviderInfo::allCases()) {
        const QSet<Source> sources = feeds.value(provider);
        if (sources.isEmpty())
            continue;
        QStringList keys;
        for (const Source source : sources)
            keys.append(rawValue(source));
        // A QSet has no fixed order; sorting gives the same line for the same sources.
        std::sort(keys.begin(), keys.end());
        // A provider can feed sources without having a count, which is shown as "?" and not as 0.
        const auto counted = count.constFind(provider);
        parts.append(rawValue(provider) + QLatin1Char(' ')
                     + (counted == count.constEnd() ? QStringLiteral("?") : QString::number(*counted)) + QLatin1Char(' ')
                     + keys.join(QLatin1Char(',')));
    }
    if (!miss.isEmpty())
        parts.append(QStringLiteral("system list: ") + miss);
    return parts.join(QStringLiteral(" \u00B7 "));
}

size_t qHash(const LinkedAccounts &accounts, size_t seed)
{
    // Takes just the sizes of the two hashes. Equal values still hash alike, and values that
    // differ only inside them are told apart by ==.
    return qHashMulti(seed, int(accounts.read), accounts.miss, accounts.count.size(), accounts.feeds.size());
}

QString rawValue(LinkedAccounts::Read read)
{
    switch (read) {
    case LinkedAccounts::Read::none: return QStringLiteral("none");
    case LinkedAccounts::Read::system: return QStringLiteral("system");
    case LinkedAccounts::Read::apps: break;
    }
    return QStringLiteral("apps");
}

std::optional<LinkedAccounts::Read> LinkedAccountsRead::fromRaw(const QString &text)
{
    for (const LinkedAccounts::Read read : allCases()) {
        if (rawValue(read) == text)
            return read;
    }
    return std::nullopt;
}

const QList<LinkedAccounts::Read> &LinkedAccountsRead::allCases()
{
    static const QList<LinkedAccounts::Read> cases = {LinkedAccounts::Read::none, LinkedAccounts::Read::system,
                                                      LinkedAccounts::Read::apps};
    return cases;
}
