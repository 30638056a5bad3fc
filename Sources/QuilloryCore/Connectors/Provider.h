#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// The kinds of internet account that feed the user's apps, in the order they are shown.
enum class Provider { icloud = 0, google = 1, microsoft = 2, yahoo = 3, other = 4 };

// The raw value, which is also the provider's id.
QString rawValue(Provider provider);

namespace ProviderInfo {
std::optional<Provider> fromRaw(const QString &text);
const QList<Provider> &allCases();
QString id(Provider provider);
QString name(Provider provider);
// What adding such an account brings, in a few words.
QString brings(Provider provider);
}

inline size_t qHash(Provider provider, size_t seed = 0) noexcept
{
    return qHash(int(provider), seed);
}
