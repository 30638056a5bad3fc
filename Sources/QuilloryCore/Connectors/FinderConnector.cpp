/*
 * Collects files from the home folder through two metadata queries, one for tagged files and one
 * for recently used ones. Both lists go through one merge, which filters paths, drops duplicates
 * and builds the items. The merge and the path filter are static and take the home folder as an
 * argument, so they depend on no connector state. fetch runs the blocking read in the background.
 */
#include "FinderConnector.h"

#include "Background.h"
#include "DiskAccess.h"

#include <QSet>

#include <algorithm>

QCoro::Task<bool> FinderConnector::requestAccess() const
{
    co_return true;
}

QCoro::Task<QList<Item>> FinderConnector::fetch() const
{
    const FinderConnector self(*this);
    auto work = [self] { return self.read(); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> FinderConnector::read() const
{
    const QString home = DiskAccess::home();
    const QList<Spotlight::Hit> tagged = Spotlight::find(QStringLiteral("kMDItemUserTags == \"*\""), QStringList{home}, 800);
    const QList<Spotlight::Hit> recent = Spotlight::find(
        QStringLiteral("kMDItemLastUsedDate >= $time.today(-%1) && kMDItemContentType != \"public.folder\"").arg(recentDays),
        QStringList{home}, 400);
    return items(tagged, recent, home);
}

QList<Item> FinderConnector::items(const QList<Spotlight::Hit> &tagged, const QList<Spotlight::Hit> &recent, const QString &home)
{
    QList<Item> result;
    QSet<QString> seen;
    // The tagged list goes first, so a path found by both queries is taken from there and skipped
    // the second time.
    for (const QList<Spotlight::Hit> *list : {&tagged, &recent}) {
        for (const Spotlight::Hit &hit : *list) {
            if (!keep(hit.path, home) || seen.contains(hit.path))
                continue;
            seen.insert(hit.path);
            QStringList tags;
            for (const QString &tag : hit.tags) {
                if (!tag.isEmpty())
                    tags << tag;
            }
            const bool folder = hit.type == QLatin1String("public.folder");
            const qsizetype dot = hit.name.lastIndexOf(QLatin1Char('.'));
            Item item;
            item.id = QStringLiteral("finder:") + hit.path;
            item.source = Source::finder;
            // Only the last extension goes: "report.final.pdf" becomes "report.final". A folder
            // named "v1.2" stays whole, and so does a name whose only dot comes first.
            item.title = !folder && dot > 0 ? hit.name.left(dot) : hit.name;
            item.snippet = hit.kind;
            item.container = tags.isEmpty() ? Spotlight::place(hit.path) : tags.join(QStringLiteral(", "));
            item.url = hit.path;
            // A tagged file is dated by its last change, any other by its last use, or by its
            // change when no use is known.
            item.modified = !tags.isEmpty() ? hit.modified : (hit.lastUsed ? hit.lastUsed : hit.modified);
            item.kind = folder ? QStringLiteral("folder") : !tags.isEmpty() ? QStringLiteral("tagged") : QStringLiteral("recent");
            result.append(item);
        }
    }
    // Items without a date sink to the end and count as equal among themselves, as the sort's
    // ordering rules demand.
    std::stable_sort(result.begin(), result.end(), [](const Item &a, const Item &b) {
        if (!b.modified)
            return bool(a.modified);
        return a.modified && *a.modified > *b.modified;
    });
    return result;
}

bool FinderConnector::keep(const QString &path, const QString &home)
{
    // Every part of the path is checked, so a visible file inside a hidden folder is refused too.
    for (const QStringView part : QStringView(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1Char('.')))
            return false;
    }
    // The trailing slash keeps a sibling such as "Library2" from being taken for the Library
    // folder.
    const QString lib = home + QStringLiteral("/Library/");
    if (!path.startsWith(lib))
        return true;
    return path.startsWith(lib + QStringLiteral("Mobile Documents/")) || path.startsWith(lib + QStringLiteral("CloudStorage/"));
}
