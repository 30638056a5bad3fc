/*
 * Lists the documents of one app through Spotlight, without opening any of them. read picks one of
 * two ways by source: everything in the app's iCloud folder, or a query on content types with no
 * folder named. item then maps each hit to an Item of kind "doc". fetch runs read on a copy of the
 * connector in a background job.
 */
#include "DocumentsConnector.h"

#include "Background.h"
#include "DiskAccess.h"

namespace {

// Cuts only the last extension: "plan.v2.pages" becomes "plan.v2". A name whose only dot comes
// first, such as ".notes", stays whole.
QString titleOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// The app's own iCloud document folder, for the apps that keep their files there.
QString iCloudFolder(const QString &app)
{
    return DiskAccess::home() + QStringLiteral("/Library/Mobile Documents/com~apple~") + app + QStringLiteral("/Documents");
}

} // namespace

QCoro::Task<bool> DocumentsConnector::requestAccess() const
{
    co_return true;
}

QCoro::Task<QList<Item>> DocumentsConnector::fetch() const
{
    const DocumentsConnector self(*this);
    auto work = [self] { return self.read(); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> DocumentsConnector::read() const
{
    std::optional<QString> folder;
    QString query;
    switch (source()) {
    case Source::textedit: folder = iCloudFolder(QStringLiteral("TextEdit")); break;
    case Source::preview: folder = iCloudFolder(QStringLiteral("Preview")); break;
    case Source::pages: query = QStringLiteral("kMDItemContentType == \"com.apple.iwork.pages.*\""); break;
    case Source::numbers: query = QStringLiteral("kMDItemContentType == \"com.apple.iwork.numbers.*\""); break;
    case Source::keynote: query = QStringLiteral("kMDItemContentType == \"com.apple.iwork.keynote.*\""); break;
    case Source::word:
        // Two type families: the first covers the Open XML formats such as docx, the second the
        // older ones such as doc. Excel and PowerPoint below follow the same pattern.
        query = types({QStringLiteral("org.openxmlformats.wordprocessingml"), QStringLiteral("com.microsoft.word")});
        break;
    case Source::excel:
        query = types({QStringLiteral("org.openxmlformats.spreadsheetml"), QStringLiteral("com.microsoft.excel")});
        break;
    case Source::powerpoint:
        query = types({QStringLiteral("org.openxmlformats.presentationml"), QStringLiteral("com.microsoft.powerpoint")});
        break;
    // A source that is not handled here gives an empty list, not an error.
    default: return {};
    }

    QList<Item> items;
    if (folder) {
        // The app may never have stored anything in iCloud; that counts as no documents.
        if (!DiskAccess::exists(*folder))
            return {};
        // The limit goes to the search, before hidden names are dropped, so fewer items than that
        // may come back.
        for (const Spotlight::Hit &hit : Spotlight::find(QStringLiteral("kMDItemFSName == \"*\""), QStringList{*folder}, limit)) {
            if (!hit.name.startsWith(QLatin1Char('.')))
                items.append(item(hit, source(), QStringLiteral("doc")));
        }
        return items;
    }
    for (const Spotlight::Hit &hit : Spotlight::find(query, std::nullopt, limit))
        items.append(item(hit, source(), QStringLiteral("doc")));
    return items;
}

// Prefixes "a" and "b" give kMDItemContentType == "a.*" || kMDItemContentType == "b.*". They are
// inserted unescaped, so a prefix must not hold a quotation mark.
QString DocumentsConnector::types(const QStringList &prefixes)
{
    QStringList clauses;
    for (const QString &prefix : prefixes)
        clauses << QStringLiteral("kMDItemContentType == \"") + prefix + QStringLiteral(".*\"");
    return clauses.join(QStringLiteral(" || "));
}

Item DocumentsConnector::item(const Spotlight::Hit &hit, Source source, const QString &kind)
{
    Item item;
    // The path is the identity, so a moved or renamed file comes back as a new item.
    item.id = rawValue(source) + QLatin1Char(':') + hit.path;
    item.source = source;
    item.title = titleOf(hit.name);
    item.snippet = hit.kind;
    item.container = Spotlight::place(hit.path);
    item.url = hit.path;
    item.modified = hit.modified;
    item.kind = kind;
    return item;
}
