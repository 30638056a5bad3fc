#pragma once

#include "Date.h"
#include "ForeignDB.h"

#include <QHash>
#include <QString>

#include <optional>

// Freeform's boards store, read strictly read-only. Board identifiers are kept as text or as
// the 16 bytes of a UUID; every key below is the upper-case UUID text. Board titles are not read
// here: Freeform keeps them in a form of its own.
namespace FreeformPack {

// What the store says of one live board.
struct Info {
    std::optional<Date> modified; // the last activity
    bool favorite = false;
    bool operator==(const Info &) const = default;
};
size_t qHash(const Info &info, size_t seed = 0);

// boards.db under the user's Library folder, and its write-ahead log.
QString storePath();

// A store value as a board identifier: text unchanged, 16 bytes as a UUID's upper-case text,
// other bytes as UTF-8 text; none for anything else.
std::optional<QString> boardID(const std::optional<ForeignDB::Value> &value);
// The stored activity time in its base: milliseconds since 1970 above 10^12, seconds since 1970
// above 1.2 * 10^9, else seconds since 2001; none when not above 0.
std::optional<Date> activityDate(double stored);

// The live boards; none when the store does not open.
std::optional<QHash<QString, Info>> boards();
// boards(), or no boards when the store does not open.
QHash<QString, Info> info();
// Live items per board; none when the store does not open.
std::optional<QHash<QString, qint64>> itemCounts();
std::optional<qint64> itemTotal();
// The newer modification time of the store and its write-ahead log; none when neither is there.
std::optional<Date> storeModified();

}
