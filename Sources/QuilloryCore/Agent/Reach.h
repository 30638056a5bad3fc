#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// How far agents may go in one app: not at all, read, or read and add. The raw value is
// stored per app in the user defaults.
enum class Reach : quint8 { off, read, write };

QString rawValue(Reach reach);
inline size_t qHash(Reach reach, size_t seed = 0)
{
    return qHash(rawValue(reach), seed);
}

namespace ReachInfo {

// Exactly one of the three raw values (case-sensitive); none for any other text.
std::optional<Reach> fromRaw(const QString &raw);
// In the order the Settings page lists them.
const QList<Reach> &allCases();
// The Settings page's words for it.
QString title(Reach reach);

} // namespace ReachInfo
