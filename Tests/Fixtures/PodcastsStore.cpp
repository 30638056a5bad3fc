/*
 * Makes a two-table SQLite library where the connector looks for it, then adds one row per call.
 * The flag given to the constructor fixes the columns of the episode table, and later episode
 * inserts follow the same flag.
 */
#include "PodcastsStore.h"

#include "SqliteFile.h"
#include "StoreRows.h"

#include "Connectors/DiskAccess.h"
#include "Connectors/PodcastsConnector.h"

#include <QFile>

Fixtures::PodcastsStore::PodcastsStore(bool playColumns)
    : file(DiskAccess::lib(QString::fromLatin1(PodcastsConnector::store))), playColumns(playColumns)
{
    // sqliteFile opens an existing file as it is, so tables left by an earlier store would make
    // CREATE TABLE fail.
    QFile::remove(file);
    sqliteFile(file, {QStringLiteral("CREATE TABLE ZMTPODCAST (Z_PK INTEGER PRIMARY KEY, ZTITLE VARCHAR)"),
                      QStringLiteral("CREATE TABLE ZMTEPISODE (Z_PK INTEGER PRIMARY KEY, ZPODCAST INTEGER, ZTITLE VARCHAR, "
                                     "ZLASTDATEPLAYED TIMESTAMP") +
                          (playColumns ? QStringLiteral(", ZPLAYHEAD FLOAT, ZDURATION FLOAT, ZHASBEENPLAYED INTEGER)")
                                       : QStringLiteral(")"))});
}

qint64 Fixtures::PodcastsStore::show(const QString &title)
{
    return storeRow(file, QStringLiteral("INSERT INTO ZMTPODCAST(ZTITLE) VALUES(?)"), {title});
}

qint64 Fixtures::PodcastsStore::episode(const Episode &episode)
{
    // An INSERT naming columns the table lacks would not prepare, so head, duration and finished
    // are dropped here.
    if (!playColumns) {
        return storeRow(file, QStringLiteral("INSERT INTO ZMTEPISODE(ZPODCAST, ZTITLE, ZLASTDATEPLAYED) VALUES(?, ?, ?)"),
                        {episode.show, episode.title, episode.played});
    }
    // An unset head or duration is stored as NULL by storeRow; finished becomes 0 or 1.
    return storeRow(file,
                    QStringLiteral("INSERT INTO ZMTEPISODE(ZPODCAST, ZTITLE, ZLASTDATEPLAYED, ZPLAYHEAD, ZDURATION, ZHASBEENPLAYED) "
                                   "VALUES(?, ?, ?, ?, ?, ?)"),
                    {episode.show, episode.title, episode.played, episode.head, episode.duration, qint64(episode.finished)});
}
