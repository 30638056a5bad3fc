#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace Fixtures {

// Chromium bookmark nodes as the browser writes them in a profile's "Bookmarks" file.
QJsonObject chromeFolder(const QString &name, const QJsonArray &children);
QJsonObject chromeBookmark(const QString &name, const QString &url, const QString &guid,
                           const QString &added = QStringLiteral("13300000000000000"));
// root/folder/Bookmarks with the three roots.
void chromeBookmarks(const QString &root, const QString &folder, const QJsonObject &bar,
                     const QJsonObject &other = QJsonObject(), const QJsonObject &synced = QJsonObject());
// root/"Local State" with the profiles' display names (folder to name).
void chromeLocalState(const QString &root, const QHash<QString, QString> &names);

// A profile's places.sqlite with Firefox's root folders (ids 1 root, 2 menu, 3 toolbar, 4 tags,
// 5 unfiled, 6 mobile) and then the statements. With inWal the statements land in the
// write-ahead log beside it and not in the main file, as in a profile Firefox has open.
void firefoxPlaces(const QString &profileFolder, const QStringList &statements, bool inWal = false);
// The statements of one bookmark: a moz_places row and its moz_bookmarks row under parent.
QStringList firefoxBookmark(int id, const QString &guid, const QString &title, const QString &url, int parent,
                            qint64 addedMicros);
QString firefoxFolder(int id, const QString &guid, const QString &title, int parent);

}
