/*
 * Makes a call history database with a single table and adds one row per call. Whether the table
 * has a ZNAME column is fixed at construction, and call() picks its INSERT to match.
 */
#include "CallHistoryStore.h"

#include "SqliteFile.h"
#include "StoreRows.h"

#include "Connectors/CallsConnector.h"
#include "Connectors/DiskAccess.h"

#include <QFile>

Fixtures::CallHistoryStore::CallHistoryStore(bool nameColumn)
    : file(DiskAccess::lib(QString::fromLatin1(CallsConnector::store))), nameColumn(nameColumn)
{
    // Starts from no file, so rows or a different set of columns from an earlier store cannot
    // carry over.
    QFile::remove(file);
    sqliteFile(file, {QStringLiteral("CREATE TABLE ZCALLRECORD (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
                                     "ZANSWERED INTEGER, ZCALLTYPE INTEGER, ZORIGINATED INTEGER, ZDATE TIMESTAMP, "
                                     "ZDURATION FLOAT, ZADDRESS VARCHAR") +
                          (nameColumn ? QStringLiteral(", ZNAME VARCHAR)") : QStringLiteral(")"))});
}

qint64 Fixtures::CallHistoryStore::call(const Call &call)
{
    // An INSERT naming ZNAME would fail on a table without it, so in that case the call's name is
    // dropped.
    if (nameColumn) {
        return storeRow(file,
                        QStringLiteral("INSERT INTO ZCALLRECORD(ZADDRESS, ZDATE, ZDURATION, ZORIGINATED, ZANSWERED, ZNAME) "
                                       "VALUES(?, ?, ?, ?, ?, ?)"),
                        {call.address, call.date, call.duration, qint64(call.originated), qint64(call.answered), call.name});
    }
    return storeRow(file,
                    QStringLiteral("INSERT INTO ZCALLRECORD(ZADDRESS, ZDATE, ZDURATION, ZORIGINATED, ZANSWERED) VALUES(?, ?, ?, ?, ?)"),
                    {call.address, call.date, call.duration, qint64(call.originated), qint64(call.answered)});
}
