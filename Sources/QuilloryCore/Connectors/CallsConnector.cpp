/*
 * Reads recent calls from the call history database and turns each row into an item with
 * direction, length and a contact handle where one can be derived. The fetch fixes the time and
 * runs the blocking read on a background thread with a copy of the connector. A database that
 * cannot be opened is an error, but one without the needed columns counts as empty.
 */
#include "CallsConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "ReadError.h"
#include "StoreTime.h"

#include "Model/Handles.h"

QString CallsConnector::path() const
{
    return DiskAccess::lib(QString::fromLatin1(store));
}

QCoro::Task<QList<Item>> CallsConnector::fetch() const
{
    const CallsConnector self(*this);
    const Date now = Date::now();
    auto work = [self, now] { return self.read(now); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> CallsConnector::read(Date now) const
{
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(path());
    if (!db)
        throw ReadError::noAccess();
    const QSet<QString> columns = db->columns(QStringLiteral("ZCALLRECORD"));
    if (!columns.contains(QStringLiteral("ZDATE")) || !columns.contains(QStringLiteral("ZADDRESS")))
        return {};
    // The name column is selected when the table has it. The cutoff is bound as a plain number of
    // seconds, on the same scale as the stored date, and the newest calls win when the limit is
    // reached.
    const QString statement =
        QStringLiteral("SELECT Z_PK AS id, ZADDRESS AS address, ZDATE AS date, ZDURATION AS dur, ZORIGINATED AS out, ZANSWERED AS answered ") +
        (columns.contains(QStringLiteral("ZNAME")) ? QStringLiteral(", ZNAME AS name") : QString()) +
        QStringLiteral(" FROM ZCALLRECORD WHERE ZDATE > ? ORDER BY ZDATE DESC LIMIT %1").arg(most);
    QList<Item> items;
    for (const ForeignDB::Row &row : db->rows(statement, {now.adding(-recent).seconds}))
        items.append(item(row));
    return items;
}

Item CallsConnector::item(const ForeignDB::Row &row)
{
    const QString address = row.str(QStringLiteral("address"));
    const bool out = row.integer(QStringLiteral("out")) == 1;
    // An outgoing call nobody answered is not missed; it stays "Outgoing" and read.
    const bool missed = !out && row.integer(QStringLiteral("answered")) == 0;
    // Whole minutes, cut: 150 seconds give 2, and 59 give 0, which leaves the length out of the
    // snippet.
    const qint64 minutes = qint64(row.num(QStringLiteral("dur")).value_or(0) / 60);
    const std::optional<QString> handle = Handles::any(address);

    QString snippet;
    if (missed) {
        snippet = QStringLiteral("Missed");
    } else {
        snippet = out ? QStringLiteral("Outgoing") : QStringLiteral("Incoming");
        if (minutes >= 1)
            snippet += QStringLiteral(", %1 min").arg(minutes);
    }
    QString title = row.str(QStringLiteral("name"));
    // A nameless call with a handle keeps its empty title and is identified by the handle; without
    // one the raw address stands in, or "Unknown" when that is empty too.
    if (title.isEmpty() && !handle)
        title = address.isEmpty() ? QStringLiteral("Unknown") : address;

    return Item{
        .id = QStringLiteral("calls:") + QString::number(row.integer(QStringLiteral("id"))),
        .source = Source::calls,
        .title = title,
        .snippet = snippet,
        .handles = handle ? QStringList{*handle} : QStringList{},
        .modified = StoreTime::since2001(row.num(QStringLiteral("date"))),
        .kind = missed ? QStringLiteral("missed") : out ? QStringLiteral("outgoing") : QStringLiteral("incoming"),
        .unread = missed,
    };
}
