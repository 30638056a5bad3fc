#pragma once

#include "Date.h"
#include "Model/Item.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

// One member of a project: an item of a source app, a web link ("link:" + URL) or a file
// ("file:" + path). Unique within its project by item.
struct Member {
    QString project;
    QString item;
    // A source's key text.
    QString source;
    QString title;
    // A link's address, a file's plain path; for an item as the caller fills it.
    std::optional<QString> url;
    Date added;
    QString by;

    // An indexed item, titled by its snippet when it has no title.
    static Member of(const Item &item, const QString &project, const QString &by);
    // A web link, titled by its host when no title is given.
    static Member link(const QString &project, const QString &url, const QString &title, const QString &by);
    // A file on disk, titled by its name, shown as the document app its extension belongs to.
    static Member file(const QString &project, const QString &path, const QString &by);

    bool operator==(const Member &) const = default;
};

inline size_t qHash(const Member &member, size_t seed = 0) noexcept
{
    return qHashMulti(seed, member.project, member.item, member.source, member.title, member.url.has_value(),
                      member.url.value_or(QString()), member.added, member.by);
}
