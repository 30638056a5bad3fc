#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// The two sidebar sections the user arranges into folders; the raw value names the section's
// stored layout ("side." and the raw value).
enum class SideSection : quint8 { projects, apps };

namespace SideSections {

QString rawValue(SideSection section);
// The section whose raw value is exactly the text; none for any other text.
std::optional<SideSection> fromRaw(const QString &text);
const QList<SideSection> &allCases();

} // namespace SideSections

inline size_t qHash(SideSection section, size_t seed = 0)
{
    return qHash(SideSections::rawValue(section), seed);
}
