#pragma once

#include "Date.h"

#include <QString>
#include <QStringList>

#include <optional>

// File metadata queries for the document, drive and Finder sources, and the short place label
// of a file's folder.
namespace Spotlight {

struct Hit {
    QString path;
    QString name;
    std::optional<Date> modified;
    QString kind;
    QStringList tags; // tag names, each cut at its first line feed
    std::optional<Date> lastUsed;
    QString type;

    bool operator==(const Hit &) const = default;
};

// Runs the query over the scopes (none: the metadata index's roots), at most limit results,
// newest modification first, a missing date last. Files in the Trash, inside app containers or
// inside app bundles are dropped. A query that cannot be run gives no hits.
QList<Hit> find(const QString &query, const std::optional<QStringList> &scopes, int limit);

// The place of the folder that holds the file, as an item's container shows it.
QString place(const QString &path);

}
