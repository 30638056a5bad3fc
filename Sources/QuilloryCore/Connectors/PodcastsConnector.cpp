/*
 * Reads the episodes played within the recent window from the podcast database and turns each row
 * into an item. fetch() fixes the current time, then runs read() through Background, so the
 * blocking database work happens inside that task. read() opens the store, builds a query that
 * fits the columns it finds, and hands each row to item(), which decides between in progress and
 * played.
 */
#include "PodcastsConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "ReadError.h"
#include "StoreTime.h"

QString PodcastsConnector::path() const
{
    return DiskAccess::lib(QString::fromLatin1(store));
}

QCoro::Task<QList<Item>> PodcastsConnector::fetch() const
{
    // The closure holds its own copy of the connector and of the time, so it doesn't rely on this
    // object while the coroutine is suspended.
    const PodcastsConnector self(*this);
    const Date now = Date::now();
    auto work = [self, now] { return self.read(now); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> PodcastsConnector::read(Date now) const
{
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(path());
    if (!db)
        throw ReadError::noAccess();
    const QSet<QString> columns = db->columns(QStringLiteral("ZMTEPISODE"));
    // A store without these columns gives an empty list; only one that can't be opened is an
    // error.
    if (!columns.contains(QStringLiteral("ZLASTDATEPLAYED")) || !columns.contains(QStringLiteral("ZPODCAST")))
        return {};
    // A missing optional column is selected as the constant 0, so the statement stays valid and
    // item() still finds the alias.
    auto column = [&](const char *name) {
        const QString found = QString::fromLatin1(name);
        return columns.contains(found) ? QStringLiteral("e.") + found : QStringLiteral("0");
    };
    const QString statement =
        QStringLiteral("SELECT e.Z_PK AS id, e.ZTITLE AS title, p.ZTITLE AS show, e.ZLASTDATEPLAYED AS date, ") +
        column("ZPLAYHEAD") + QStringLiteral(" AS head, ") + column("ZDURATION") + QStringLiteral(" AS dur, ") +
        column("ZHASBEENPLAYED") +
        QStringLiteral(" AS played\nFROM ZMTEPISODE e LEFT JOIN ZMTPODCAST p ON p.Z_PK=e.ZPODCAST\n"
                       "WHERE e.ZLASTDATEPLAYED > ? ORDER BY e.ZLASTDATEPLAYED DESC LIMIT %1")
            .arg(most);
    QList<Item> items;
    for (const ForeignDB::Row &row : db->rows(statement, {now.adding(-recent).seconds}))
        items.append(item(row));
    return items;
}

Item PodcastsConnector::item(const ForeignDB::Row &row)
{
    const double duration = row.num(QStringLiteral("dur")).value_or(0);
    const std::optional<double> head = row.num(QStringLiteral("head"));
    // Whole minutes, cut towards zero: 3600 s with the head at 1500 leaves 35; with the head at
    // 3570 it leaves 0, which counts as played.
    const qint64 minutesLeft = qint64((duration - head.value_or(0)) / 60);
    const bool playing = row.integer(QStringLiteral("played")) == 0 && head && *head > started && minutesLeft > 0;
    return Item{
        .id = QStringLiteral("podcasts:") + QString::number(row.integer(QStringLiteral("id"))),
        .source = Source::podcasts,
        .title = row.str(QStringLiteral("title")),
        .snippet = playing ? QStringLiteral("%1 min left").arg(minutesLeft) : QStringLiteral("Played"),
        .container = row.str(QStringLiteral("show")),
        .modified = StoreTime::since2001(row.num(QStringLiteral("date"))),
        .kind = playing ? QStringLiteral("playing") : QStringLiteral("played"),
    };
}
