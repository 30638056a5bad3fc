#pragma once

#include <QList>
#include <QString>

#include <optional>

// Build numbers as the feed and the bundle information write them: whole numbers joined by
// dots, compared part by part as numbers, a missing part counting as 0 ("1.2" equals "1.2.0").
namespace UpdateVersion {

// The parts, or none when the text is not such a number ("1.3b", "", "1..2").
std::optional<QList<quint64>> parts(const QString &version);
// Below 0 when a comes before b, 0 when they are the same, above 0 when a comes after b; none
// when either is not a number of parts.
std::optional<int> compare(const QString &a, const QString &b);

} // namespace UpdateVersion
