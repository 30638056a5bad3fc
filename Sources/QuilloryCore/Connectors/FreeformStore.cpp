/*
 * Reads boards, favorites and item counts out of the boards store with fixed queries, and turns
 * the rows into hashes keyed by board identifier. boards() and itemCounts() each open the store
 * for themselves and skip a row whose identifier boardID() cannot read. info() and itemTotal()
 * build on them: itemTotal() passes on "did not open" as none, while info() turns it into an empty
 * hash. storeModified() looks only at file times and opens no database.
 */
#include "FreeformStore.h"

#include "DiskAccess.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QUuid>

#include <sys/stat.h>

namespace {

// The left join keeps a board that has no metadata row; its fav is then NULL, which boards() reads
// as not a favorite.
const QString boardsQuery = QStringLiteral(
    "SELECT b.board_identifier AS id, b.last_activity_time AS t, m.is_favorite AS fav\n"
    "FROM boards b LEFT JOIN boards_metadata m ON m.board_identifier = b.board_identifier\n"
    "WHERE b.tombstoned = 0 OR b.tombstoned IS NULL");
const QString countsQuery = QStringLiteral(
    "SELECT board_identifier AS id, count(*) AS n FROM board_items WHERE tombstoned = 0 OR tombstoned IS NULL GROUP BY board_identifier");
// The comparison yields 1 or 0 per row, so max() is 1 as soon as one row of the board is live.
const QString deadQuery = QStringLiteral(
    "SELECT board_identifier AS id, max(tombstoned = 0 OR tombstoned IS NULL) AS live FROM boards GROUP BY board_identifier");

std::optional<ForeignDB::Value> column(const ForeignDB::Row &row, const QString &key)
{
    const auto found = row.values.constFind(key);
    if (found == row.values.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<Date> modifiedOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Date::fromSince1970(double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9);
}

} // namespace

size_t FreeformPack::qHash(const Info &info, size_t seed)
{
    // The presence flag is hashed as well, so a missing date and a real date of -1 seconds do not
    // hash alike by design.
    return qHashMulti(seed, info.modified ? info.modified->seconds : -1.0, info.modified.has_value(), info.favorite);
}

QString FreeformPack::storePath()
{
    return DiskAccess::lib(QStringLiteral("Group Containers/group.com.apple.freeform/Boards/boards.db"));
}

std::optional<QString> FreeformPack::boardID(const std::optional<ForeignDB::Value> &value)
{
    if (!value)
        return std::nullopt;
    if (const auto *text = std::get_if<QString>(&*value))
        return *text;
    // The length decides first: 16 bytes are read as a UUID even if they would also pass as UTF-8
    // text.
    if (const auto *bytes = std::get_if<QByteArray>(&*value)) {
        if (bytes->size() == 16)
            return QUuid::fromRfc4122(*bytes).toString(QUuid::WithoutBraces).toUpper();
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(*bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    return std::nullopt;
}

std::optional<Date> FreeformPack::activityDate(double stored)
{
    // Written as a negation so that NaN, which fails every comparison, is turned away too.
    if (!(stored > 0))
        return std::nullopt;
    // The larger bound has to be tested first, as milliseconds also pass the second one. 1.7e12
    // becomes 1.7e9 seconds since 1970, 1.7e9 is taken as it is, and 7.5e8 falls through to
    // seconds since 2001.
    if (stored > 1e12)
        return Date::fromSince1970(stored / 1000);
    if (stored > 1.2e9)
        return Date::fromSince1970(stored);
    return Date{stored};
}

std::optional<QHash<QString, FreeformPack::Info>> FreeformPack::boards()
{
    const auto db = ForeignDB::open(storePath());
    if (!db)
        return std::nullopt;
    QHash<QString, Info> found;
    for (const ForeignDB::Row &row : db->rows(boardsQuery)) {
        const std::optional<QString> id = boardID(column(row, QStringLiteral("id")));
        if (!id)
            continue;
        const std::optional<ForeignDB::Value> favorite = column(row, QStringLiteral("fav"));
        // Only a stored integer can mark a favorite; NULL or another type leaves the flag false.
        const auto *flag = favorite ? std::get_if<qint64>(&*favorite) : nullptr;
        found.insert(id->toUpper(), Info{activityDate(row.num(QStringLiteral("t")).value_or(0)), flag && *flag != 0});
    }
    return found;
}

QHash<QString, FreeformPack::Info> FreeformPack::info()
{
    return boards().value_or(QHash<QString, Info>());
}

std::optional<QHash<QString, qint64>> FreeformPack::itemCounts()
{
    const auto db = ForeignDB::open(storePath());
    if (!db)
        return std::nullopt;
    QHash<QString, qint64> counts;
    for (const ForeignDB::Row &row : db->rows(countsQuery)) {
        const std::optional<QString> id = boardID(column(row, QStringLiteral("id")));
        if (!id)
            continue;
        const std::optional<ForeignDB::Value> n = column(row, QStringLiteral("n"));
        const auto *count = n ? std::get_if<qint64>(&*n) : nullptr;
        // Adds instead of assigning: one board may come back as several groups, once as text and
        // once as bytes or in different letter case, and these meet under one upper-case key.
        counts[id->toUpper()] += count ? *count : 0;
    }
    // A deleted board may keep items that were never marked themselves; they are gone with it.
    QHash<QString, bool> live;
    for (const ForeignDB::Row &row : db->rows(deadQuery)) {
        // One live row under either form of the identifier is enough to keep the board.
        if (const std::optional<QString> id = boardID(column(row, QStringLiteral("id"))))
            live[id->toUpper()] |= row.integer(QStringLiteral("live")) != 0;
    }
    // Works from the boards that have a row, so the count of a board that appears only in
    // board_items stays.
    for (auto it = live.constBegin(); it != live.constEnd(); ++it) {
        if (!it.value())
            counts.remove(it.key());
    }
    return counts;
}

std::optional<qint64> FreeformPack::itemTotal()
{
    const std::optional<QHash<QString, qint64>> counts = itemCounts();
    if (!counts)
        return std::nullopt;
    qint64 total = 0;
    for (const qint64 n : *counts)
        total += n;
    return total;
}

std::optional<Date> FreeformPack::storeModified()
{
    std::optional<Date> newest;
    for (const QString &path : {storePath(), storePath() + QStringLiteral("-wal")}) {
        const std::optional<Date> modified = modifiedOf(path);
        // Recent writes may so far be only in the write-ahead log, so the main file's time alone
        // could be too old.
        if (modified && (!newest || *modified > *newest))
            newest = modified;
    }
    return newest;
}
