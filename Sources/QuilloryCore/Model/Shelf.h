#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// The groups of the Connections page, in page order. The raw value is the group's title.
enum class Shelf {
    plan,
    write,
    saves,
    talk,
    more,
};

QString rawValue(Shelf shelf);

namespace ShelfInfo {
// Exactly a group title; none for any other text.
std::optional<Shelf> fromRaw(const QString &title);
const QList<Shelf> &allCases();
} // namespace ShelfInfo

inline size_t qHash(Shelf shelf, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(shelf), seed);
}
