#pragma once

#include "Model/Source.h"
#include "Provider.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// Which internet accounts feed which of the user's sources, as the account scan found them.
struct LinkedAccounts {
    // Where the answer came from: nothing readable, the system's accounts database, or the
    // calendar and contacts stores.
    enum class Read { none = 0, system = 1, apps = 2 };

    Read read = Read::none;
    // Distinct top-level accounts per provider that feed a source (only from the database).
    QHash<Provider, int> count;
    // The sources each provider feeds; a provider that feeds nothing has no entry.
    QHash<Provider, QSet<Source>> feeds;
    // Why the accounts database was not used; empty when it was.
    QString miss;

    bool has(Provider provider) const;
    // One line for diagnostics: the read, each feeding provider with its count and sources,
    // and the reason the database was passed over, joined with " · ".
    QString summary() const;

    bool operator==(const LinkedAccounts &) const = default;
};

size_t qHash(const LinkedAccounts &accounts, size_t seed = 0);

QString rawValue(LinkedAccounts::Read read);

namespace LinkedAccountsRead {
std::optional<LinkedAccounts::Read> fromRaw(const QString &text);
const QList<LinkedAccounts::Read> &allCases();
}
