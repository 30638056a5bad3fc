#pragma once

#include <QList>
#include <QString>

#include <optional>

// How far agents may go in one app: not at all, read, or read and add.
enum class Reach { off, read, write };

QString rawValue(Reach reach);
std::optional<Reach> reachFromRaw(const QString &raw);

namespace ReachInfo {
QList<Reach> allCases();
// The Settings page's words for it.
QString title(Reach reach);
} // namespace ReachInfo
