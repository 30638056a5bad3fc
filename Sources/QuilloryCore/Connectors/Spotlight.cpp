/*
 * Turns entries of the metadata index into hits ordered by date, and turns a file's path into a
 * short label for its folder. The label comes from the path text and the home folder alone,
 * testing iCloud, cloud storage and home in that order.
 */
#include "Spotlight.h"

#include "DiskAccess.h"
#include "MetadataIndex.h"

#include <algorithm>

namespace {

QStringList parts(QStringView rest)
{
    QStringList result;
    for (const QStringView part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        result << part.toString();
    return result;
}

QString lastTwo(const QStringList &list)
{
    return list.mid(std::max<qsizetype>(0, list.size() - 2)).join(QLatin1Char('/'));
}

} // namespace

QList<Spotlight::Hit> Spotlight::find(const QString &query, const std::optional<QStringList> &scopes, int limit)
{
    QList<Hit> hits;
    // The limit goes to the search, before the filter below, so fewer hits than the limit can come
    // back even when more files match.
    for (const MetadataIndex::Entry &entry : MetadataIndex::search(query, scopes, limit)) {
        if (entry.path.isEmpty() || entry.path.contains(QLatin1String("/.Trash/")) ||
            entry.path.contains(QLatin1String("/Library/Containers/")) || entry.path.contains(QLatin1String(".app/")))
            continue;
        Hit hit;
        hit.path = entry.path;
        hit.name = entry.name.isEmpty() ? entry.path.section(QLatin1Char('/'), -1) : entry.name;
        // The entry's changed date stands in when it has no modification date.
        hit.modified = entry.modified ? entry.modified : entry.changed;
        hit.kind = entry.kind;
        for (const QString &tag : entry.tags)
            hit.tags << tag.section(QLatin1Char('\n'), 0, 0);
        hit.lastUsed = entry.lastUsed;
        hit.type = entry.contentType;
        hits.append(hit);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) {
        // Two undated hits compare as equal and keep the order of the index.
        if (!b.modified)
            return bool(a.modified);
        return a.modified && *a.modified > *b.modified;
    });
    return hits;
}

QString Spotlight::place(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash >= 0 ? path.left(slash) : QString();
    const QString home = DiskAccess::home();
    const QString mobile = home + QStringLiteral("/Library/Mobile Documents/");
    const QString cloud = home + QStringLiteral("/Library/CloudStorage/");

    // The iCloud and cloud storage folders lie inside home, so they must be tested before the
    // general home case.
    if (dir.startsWith(mobile)) {
        const QStringList rest = parts(QStringView(dir).mid(mobile.size()));
        const QString first = rest.value(0);
        if (first.startsWith(QLatin1String("com~apple~")) && first != QLatin1String("com~apple~CloudDocs")) {
            QString app = first;
            app.remove(QStringLiteral("com~apple~"));
            // Drops the app's container and the folder directly below it:
            // com~apple~Pages/Documents/Work gives "Work", and com~apple~Pages/Documents gives
            // "Pages in iCloud".
            const QStringList below = rest.mid(2);
            return below.isEmpty() ? app + QStringLiteral(" in iCloud") : below.join(QLatin1Char('/'));
        }
        // Only the container is dropped here, so com~apple~CloudDocs/Work/Plans gives
        // "Work/Plans". Containers without the com~apple~ prefix take this way too.
        const QStringList below = rest.mid(1);
        return below.isEmpty() ? QStringLiteral("iCloud Drive") : below.join(QLatin1Char('/'));
    }
    if (dir.startsWith(cloud)) {
        const QStringList rest = parts(QStringView(dir).mid(cloud.size()));
        const QString first = rest.value(0);
        QString provider = QStringLiteral("Cloud");
        if (first.startsWith(QLatin1String("GoogleDrive")))
            provider = QStringLiteral("Google Drive");
        else if (first.startsWith(QLatin1String("OneDrive")))
            provider = QStringLiteral("OneDrive");
        else if (first.startsWith(QLatin1String("Dropbox")))
            provider = QStringLiteral("Dropbox");
        // Google Drive has one more level to skip than the others: GoogleDrive-x/My
        // Drive/Work/Plans/Old gives "Google Drive › Plans/Old".
        const QString tail = lastTwo(rest.mid(first.startsWith(QLatin1String("GoogleDrive")) ? 2 : 1));
        return tail.isEmpty() ? provider : provider + QStringLiteral(" › ") + tail;
    }
    // The added slash keeps a folder such as /Users/anna from counting as inside /Users/ann. A
    // file directly in home falls through and gets the home folder's own name.
    if (dir.startsWith(home + QLatin1Char('/')))
        return lastTwo(parts(QStringView(dir).mid(home.size() + 1)));
    return dir.section(QLatin1Char('/'), -1);
}
