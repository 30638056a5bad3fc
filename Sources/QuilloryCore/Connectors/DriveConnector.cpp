/*
 * Turns one cloud drive into a list of file items. The source picks the synced folders, and those
 * become the scopes of a metadata query whose time window widens until a pass finds enough files.
 * The hits are then sorted newest first, cut to a maximum and turned into items by
 * DocumentsConnector. fetch runs the blocking read on a background thread.
 */
#include "DriveConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "DocumentsConnector.h"
#include "Spotlight.h"

#include <QDir>

#include <algorithm>

namespace {

// Matches by prefix because the rest of the folder name may vary, so one drive can give several
// folders. The names are sorted to keep the order stable from call to call.
QStringList cloudStorage(const QString &prefix)
{
    const QString folder = DiskAccess::lib(QStringLiteral("CloudStorage"));
    QStringList names;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.startsWith(prefix))
            names << name;
    }
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString &name : names)
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

} // namespace

QCoro::Task<bool> DriveConnector::requestAccess() const
{
    co_return true;
}

QCoro::Task<QList<Item>> DriveConnector::fetch() const
{
    // The work holds its own copy of the connector, so it does not depend on this object outliving
    // the wait.
    const DriveConnector self(*this);
    auto work = [self] { return self.read(); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QStringList DriveConnector::folders() const
{
    switch (source()) {
    case Source::icloud: {
        const QString drive = DiskAccess::lib(QStringLiteral("Mobile Documents/com~apple~CloudDocs"));
        return DiskAccess::exists(drive) ? QStringList{drive} : QStringList{};
    }
    case Source::googledrive: return cloudStorage(QStringLiteral("GoogleDrive-"));
    case Source::onedrive: return cloudStorage(QStringLiteral("OneDrive"));
    case Source::dropbox: {
        // Both places count: a folder under CloudStorage and one directly in the home folder can
        // exist together.
        QStringList paths = cloudStorage(QStringLiteral("Dropbox"));
        const QString inHome = DiskAccess::home() + QStringLiteral("/Dropbox");
        if (DiskAccess::exists(inHome))
            paths << inHome;
        return paths;
    }
    default: return {};
    }
}

QList<Item> DriveConnector::read() const
{
    const QStringList scopes = folders();
    if (scopes.isEmpty())
        return {};
    const QString notFolder = QStringLiteral("kMDItemContentType != \"public.folder\"");
    QList<Spotlight::Hit> hits;
    // Each pass replaces the hits of the one before, since a wider window covers the narrower one.
    // With 12 files in 60 days and 45 in 365, the second pass ends the loop with 45. The last pass
    // has no window, and its hits are kept however few they are.
    for (const std::optional<int> window : {std::optional<int>(days), std::optional<int>(365), std::optional<int>(1825), std::optional<int>()}) {
        const QString query = window ? QStringLiteral("kMDItemContentModificationDate >= $time.today(-%1) && ").arg(*window) + notFolder
                                     : notFolder;
        hits.clear();
        for (const Spotlight::Hit &hit : Spotlight::find(query, scopes, DocumentsConnector::limit)) {
            if (!hit.name.startsWith(QLatin1Char('.')))
                hits.append(hit);
        }
        if (hits.size() >= enough)
            break;
    }
    // Undated hits go last, and two undated ones compare as equal, which keeps the ordering valid
    // for the sort.
    std::stable_sort(hits.begin(), hits.end(), [](const Spotlight::Hit &a, const Spotlight::Hit &b) {
        if (!b.modified)
            return bool(a.modified);
        return a.modified && *a.modified > *b.modified;
    });
    QList<Item> items;
    for (const Spotlight::Hit &hit : hits.mid(0, most))
        items.append(DocumentsConnector::item(hit, source(), QStringLiteral("file")));
    return items;
}
