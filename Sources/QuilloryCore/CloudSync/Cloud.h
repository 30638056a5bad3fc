#pragma once

#include "Model/Source.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// What the computer and the phone companion agree on about the cloud copy: the container, the
// zone, the one record type and its one field, record names, and which apps travel.
namespace Cloud {

inline const QString container = QStringLiteral("iCloud.com.pemvar.quillory");
inline const QString zoneName = QStringLiteral("Quillory");
inline const QString recordType = QStringLiteral("Item");
// The one field of every record, always stored encrypted.
inline const QString field = QStringLiteral("json");
// Most user-perceived characters of an item's body that travel.
constexpr qsizetype bodyCap = 20000;
// Fewest sent records a source must have before a sudden empty read of it keeps them.
constexpr qsizetype emptyReadGuard = 10;
// Item record names are 64 hex digits, so this one never collides with them.
inline const QString generationName = QStringLiteral("generation");

// The cloud code's own fixed texts (messages, names, keys) are plain ASCII.
inline QString text(const char *value)
{
    return QString::fromLatin1(value);
}

// The SHA-256 of bytes as 64 lower-case hex digits.
QString digest(const QByteArray &bytes);

// The record name of an item: the digest of its id's UTF-8 bytes.
QString recordName(const QString &itemID);

// Calendar, Reminders, Contacts and Photos stay on this computer; the phone has its own.
bool travels(Source source);
// The travelling sources in catalogue order.
QList<Source> travelling();
// The user default that says whether a source shows on the phone.
QString prefKey(Source source);

// The iCloud environment named by the container-environment entitlement value: the text itself,
// or the first text of a non-empty list of texts; none for anything else (an invalid value
// stands for entitlements that can't be read).
std::optional<QString> environment(const QVariant &entitlement);
// The same for this build's own bundle information.
std::optional<QString> environment();
// A demo run may send only to the development environment.
bool demoMaySend(const std::optional<QString> &environment);
// Whether the container-identifiers entitlement value is a list of texts naming our container.
bool entitled(const QVariant &containerIdentifiers);
// The same for this build's own bundle information.
bool entitled();

// How a device's generation tag compares with the one fetched from the zone.
enum class GenerationStep { adopt, same, startOver };
GenerationStep step(const std::optional<QString> &holding, const QString &fetched);

} // namespace Cloud
