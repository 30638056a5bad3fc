/*
 * Reads two database files, the library and then the annotations, and turns their rows into items.
 * The fetch settles the current time and hands the blocking read to a background thread. While
 * reading the library it fills a table from asset id to title and author, which the highlights
 * pass uses to name their books, so the library has to come first. A library that cannot be opened
 * fails the whole read, whereas a missing annotation store just leaves the highlights out.
 */
#include "BooksConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "ForeignDB.h"
#include "ReadError.h"
#include "StoreTime.h"

#include "Text.h"

#include <QHash>

#include <utility>

namespace {

QString folder(const char *name)
{
    return DiskAccess::lib(QString::fromLatin1(BooksConnector::documents)) + QLatin1Char('/') + QString::fromLatin1(name);
}

} // namespace

QString BooksConnector::path() const
{
    const QString library = folder("BKLibrary");
    return DiskAccess::newest(library, QStringLiteral("BKLibrary"), QStringLiteral(".sqlite")).value_or(library);
}

QCoro::Task<QList<Item>> BooksConnector::fetch() const
{
    // The work holds its own copy of the connector, because it runs on a pool thread and is not
    // stopped when the awaiting side is cancelled; a captured this could be gone by then.
    const BooksConnector self(*this);
    // Taken before the hand-over, so waiting for a free thread does not shift the cutoff.
    const Date now = Date::now();
    auto work = [self, now] { return self.read(now); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> BooksConnector::read(Date now) const
{
    const QString library = folder("BKLibrary");
    const std::optional<QString> file = DiskAccess::newest(library, QStringLiteral("BKLibrary"), QStringLiteral(".sqlite"));
    if (!file) {
        // A readable library folder without a library yet is an empty Books, not a missing grant.
        if (DiskAccess::canRead(library))
            return {};
        throw ReadError::noAccess();
    }
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(*file);
    if (!db)
        throw ReadError::noAccess();

    QList<Item> items;
    QHash<QString, std::pair<QString, QString>> books;
    const QSet<QString> assetColumns = db->columns(QStringLiteral("ZBKLIBRARYASSET"));
    // Columns are checked before the statement is built, since naming an absent one would make the
    // query fail. The two optional columns are replaced by a NULL literal, which keeps the aliases
    // read below in place.
    if (assetColumns.contains(QStringLiteral("ZASSETID"))) {
        const QString opened = assetColumns.contains(QStringLiteral("ZLASTOPENDATE")) ? QStringLiteral("ZLASTOPENDATE") : QStringLiteral("NULL");
        const QString progress =
            assetColumns.contains(QStringLiteral("ZREADINGPROGRESS")) ? QStringLiteral("ZREADINGPROGRESS") : QStringLiteral("NULL");
        // 10,368,000 seconds are 120 days.
        const Date since = now.adding(-recent);
        for (const ForeignDB::Row &row :
             db->rows(QStringLiteral("SELECT ZASSETID AS id, ZTITLE AS title, ZAUTHOR AS author, ") + opened +
                      QStringLiteral(" AS opened, ") + progress + QStringLiteral(" AS progress FROM ZBKLIBRARYASSET"))) {
            const QString id = row.str(QStringLiteral("id"));
            const QString title = row.str(QStringLiteral("title"));
            const QString author = row.str(QStringLiteral("author"));
            // Filled before the date check, so a highlight in a book that was not opened lately
            // still finds its title and author.
            books.insert(id, {title, author});
            const std::optional<Date> last = StoreTime::since2001(row.num(QStringLiteral("opened")));
            if (!last || *last <= since)
                continue;
            // The fraction is cut, not rounded: 0.456 gives 45, and 0.009 gives 0, which leaves
            // the snippet empty.
            const qint64 percent = qint64(row.num(QStringLiteral("progress")).value_or(0) * 100);
            items.append(Item{
                .id = QStringLiteral("books:book:") + id,
                .source = Source::books,
                .title = title,
                .snippet = percent >= 1 ? QStringLiteral("%1% read").arg(percent) : QString(),
                .container = author,
                .modified = last,
                .kind = QStringLiteral("book"),
            });
        }
    }

    const std::optional<QString> annotations =
        DiskAccess::newest(folder("AEAnnotation"), QStringLiteral("AEAnnotation"), QStringLiteral(".sqlite"));
    // From here on a missing file, a failed open or a missing text column ends the read with the
    // books gathered so far instead of an error.
    const std::unique_ptr<ForeignDB> notes = annotations ? ForeignDB::open(*annotations) : nullptr;
    if (!notes)
        return items;
    const QSet<QString> noteColumns = notes->columns(QStringLiteral("ZAEANNOTATION"));
    if (!noteColumns.contains(QStringLiteral("ZANNOTATIONSELECTEDTEXT")))
        return items;
    // Newest first, so the limit drops the oldest highlights. Deleted ones are filtered out when
    // the store has a column for that.
    const QString statement =
        QStringLiteral("SELECT Z_PK AS id, ZANNOTATIONSELECTEDTEXT AS text, ZANNOTATIONNOTE AS note, ZANNOTATIONASSETID AS asset,\n"
                       "       ZANNOTATIONMODIFICATIONDATE AS date\n"
                       "FROM ZAEANNOTATION WHERE ZANNOTATIONSELECTEDTEXT IS NOT NULL AND LENGTH(ZANNOTATIONSELECTEDTEXT) > 0 ") +
        (noteColumns.contains(QStringLiteral("ZANNOTATIONDELETED")) ? QStringLiteral("AND ZANNOTATIONDELETED=0") : QString()) +
        QStringLiteral("\nORDER BY ZANNOTATIONMODIFICATIONDATE DESC LIMIT %1").arg(highlights);
    for (const ForeignDB::Row &row : notes->rows(statement)) {
        // An asset id that is not in the table yields a pair of empty strings; the highlight is
        // still listed, without a book name.
        const std::pair<QString, QString> book = books.value(row.str(QStringLiteral("asset")));
        items.append(Item{
            .id = QStringLiteral("books:hl:") + QString::number(row.integer(QStringLiteral("id"))),
            .source = Source::books,
            .title = Text::prefix(row.str(QStringLiteral("text")).trimmed(), titleLength),
            .snippet = book.first,
            .container = book.second,
            .modified = StoreTime::since2001(row.num(QStringLiteral("date"))),
            .body = row.str(QStringLiteral("note")),
            .kind = QStringLiteral("highlight"),
        });
    }
    return items;
}
