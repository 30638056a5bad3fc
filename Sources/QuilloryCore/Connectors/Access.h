#pragma once

#include <QList>
#include <QString>

#include <optional>

// Whether a source may be read: never asked (asking may show a prompt), readable now, or not
// readable (refused, restricted, or its store missing or unreadable).
enum class Access { notAsked = 0, granted = 1, denied = 2 };

QString rawValue(Access access);

namespace AccessInfo {
std::optional<Access> fromRaw(const QString &text);
const QList<Access> &allCases();
}
