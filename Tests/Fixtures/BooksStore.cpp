/*
 * Creates two SQLite files, one for books and one for annotations, and adds rows to them on
 * request. The constructor makes both tables, so book() and highlight() can be called in any order
 * afterwards. The asset ID is the only link between the files, and nothing here checks that a
 * highlight's book exists.
 */
#include "BooksStore.h"

#include "SqliteFile.h"
#include "StoreRows.h"

#include "Connectors/BooksConnector.h"
#include "Connectors/DiskAccess.h"

namespace {

QString documents(const QString &rest)
{
    return DiskAccess::lib(QString::fromLatin1(BooksConnector::documents)) + QLatin1Char('/') + rest;
}

} // namespace

// Both paths are worked out once, here, and kept for later inserts, so a home changed afterwards
// does not move the store.
Fixtures::BooksStore::BooksStore()
    : libraryFile(documents(QStringLiteral("BKLibrary/BKLibrary-1-091020131601.sqlite"))),
      annotationFile(documents(QStringLiteral("AEAnnotation/AEAnnotation_v10312011_1727_local.sqlite")))
{
    sqliteFile(libraryFile, {QStringLiteral("CREATE TABLE ZBKLIBRARYASSET (Z_PK INTEGER PRIMARY KEY, ZASSETID VARCHAR, "
                                            "ZTITLE VARCHAR, ZAUTHOR VARCHAR, ZLASTOPENDATE TIMESTAMP, ZREADINGPROGRESS FLOAT)")});
    sqliteFile(annotationFile,
               {QStringLiteral("CREATE TABLE ZAEANNOTATION (Z_PK INTEGER PRIMARY KEY, ZANNOTATIONDELETED INTEGER DEFAULT 0, "
                               "ZANNOTATIONASSETID VARCHAR, ZANNOTATIONSELECTEDTEXT VARCHAR, ZANNOTATIONNOTE VARCHAR, "
                               "ZANNOTATIONMODIFICATIONDATE TIMESTAMP)")});
}

void Fixtures::BooksStore::book(const QString &assetID, const QString &title, const QString &author, const QVariant &opened,
                                const QVariant &progress)
{
    // Z_PK is left out, so SQLite numbers the rows itself.
    storeRow(libraryFile,
             QStringLiteral("INSERT INTO ZBKLIBRARYASSET(ZASSETID, ZTITLE, ZAUTHOR, ZLASTOPENDATE, ZREADINGPROGRESS) VALUES(?, ?, ?, ?, ?)"),
             {assetID, title, author, opened, progress});
}

qint64 Fixtures::BooksStore::highlight(const QString &assetID, const QString &text, const QString &note, double modified,
                                       bool deleted)
{
    // The flag is bound as the integer 0 or 1, so the column's default never comes into play. The
    // result is whatever storeRow returns for the insert.
    return storeRow(annotationFile,
                    QStringLiteral("INSERT INTO ZAEANNOTATION(ZANNOTATIONASSETID, ZANNOTATIONSELECTEDTEXT, ZANNOTATIONNOTE, "
                                   "ZANNOTATIONMODIFICATIONDATE, ZANNOTATIONDELETED) VALUES(?, ?, ?, ?, ?)"),
                    {assetID, text, note, modified, qint64(deleted)});
}
