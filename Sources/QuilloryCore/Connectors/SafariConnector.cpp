/*
 * Collects Safari's bookmarks, reading list, tab groups and tabs from other devices into one list
 * of items. read() parses the bookmarks property list and walks its tree, then appends the rows of
 * two databases. The bookmarks file is required, and a failure there throws; a tab database that
 * can't be opened adds nothing. The id prefixes keep the four kinds of item apart.
 */
#include "SafariConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "ForeignDB.h"
#include "PlistValue.h"
#include "ReadError.h"
#include "WebHost.h"

#include "Text.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <memory>

namespace {

const QString tabGroups = QStringLiteral("Containers/com.apple.Safari/Data/Library/Safari/SafariTabs.db");
const QString cloudTabs = QStringLiteral("Containers/com.apple.Safari/Data/Library/Safari/CloudTabs.db");

// A missing key, or a value that isn't a dictionary, gives an empty map, so lookups can be chained
// without checks.
QVariantMap member(const QVariantMap &dict, const char *key)
{
    return dict.value(QLatin1String(key)).toMap();
}

// Only a real string counts; toString() alone would also convert numbers and dates.
std::optional<QString> text(const QVariantMap &dict, const char *key)
{
    const QVariant value = dict.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<Date> date(const QVariantMap &dict, const char *key)
{
    const QVariant value = dict.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    return Date::fromDateTime(value.toDateTime());
}

Item tabItem(const QString &id, const QString &title, const QString &url, const QString &container, const QString &kind)
{
    Item item;
    item.id = id;
    item.source = Source::safari;
    // A tab without a title shows its address instead.
    item.title = title.isEmpty() ? url : title;
    item.snippet = webHost(url);
    item.container = container;
    item.url = url;
    item.kind = kind;
    return item;
}

} // namespace

QString SafariConnector::path() const
{
    return DiskAccess::lib(QStringLiteral("Safari/Bookmarks.plist"));
}

QCoro::Task<QList<Item>> SafariConnector::fetch() const
{
    // The task works on its own copy of the connector, not on this object.
    const SafariConnector self(*this);
    auto work = [self] { return self.read(); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> SafariConnector::read() const
{
    const std::unique_ptr<QFile> file = DiskAccess::openForReading(path());
    if (!file)
        throw ReadError::noAccess();
    const std::optional<QVariant> root = PlistValue::parse(file->readAll());
    // Content that doesn't parse to a dictionary is reported just like a file that can't be
    // opened.
    if (!root || root->typeId() != QMetaType::QVariantMap)
        throw ReadError::noAccess();

    QList<Item> items;
    walk(root->toMap(), QString(), false, items);
    addTabGroups(items);
    addCloudTabs(items);
    return items;
}

// Appends a leaf as one item, or descends into a folder's children. `folder` is the path shown for
// the items below, and `reading` stays true for everything under the reading list.
void SafariConnector::walk(const QVariantMap &node, const QString &folder, bool reading, QList<Item> &items)
{
    const QString title = text(node, "Title").value_or(QString());
    const std::optional<QString> link = text(node, "URLString");
    // A leaf without an address isn't turned into an item; it falls through to the folder
    // handling.
    if (text(node, "WebBookmarkType") == QStringLiteral("WebBookmarkTypeLeaf") && link) {
        const QString shown = text(member(node, "URIDictionary"), "title").value_or(*link);
        // The address stands in as the key when the entry has no UUID.
        const QString key = text(node, "WebBookmarkUUID").value_or(*link);
        Item item;
        item.source = Source::safari;
        item.title = shown;
        item.url = *link;
        if (reading) {
            const QVariantMap list = member(node, "ReadingList");
            // Whether the entry was viewed depends on the date's presence alone, not on its value.
            const bool viewed = member(node, "ReadingListNonSync").contains(QStringLiteral("DateLastViewed"));
            item.id = QStringLiteral("safari:rl:") + key;
            item.snippet = Text::prefix(text(list, "PreviewText").value_or(QString()), 200);
            item.container = webHost(*link);
            item.done = viewed;
            item.unread = !viewed;
            item.modified = date(list, "DateAdded");
            item.kind = QStringLiteral("reading");
        } else {
            // Counts only the bookmarks gathered so far, so reading-list entries don't use up the
            // limit and are still added once it is reached.
            const auto bookmarks = std::count_if(items.cbegin(), items.cend(),
                                                 [](const Item &each) { return each.kind == QLatin1String("bookmark"); });
            if (bookmarks >= bookmarkLimit)
                return;
            item.id = QStringLiteral("safari:bm:") + key;
            item.snippet = webHost(*link);
            item.container = folder;
            item.kind = QStringLiteral("bookmark");
        }
        items.append(item);
        return;
    }

    const bool childReading = reading || title == QLatin1String("com.apple.ReadingList");
    const QString name = title == QLatin1String("BookmarksBar")    ? QStringLiteral("Favorites")
                         : title == QLatin1String("BookmarksMenu") ? QStringLiteral("Bookmarks Menu")
                                                                   : title;
    // At the top the path is just the name: "Favorites". A folder "Recipes" inside it gives
    // "Favorites", the separator, then "Recipes". An unnamed folder passes its parent's path on,
    // and in the reading list the path is fixed.
    QString childFolder;
    if (childReading)
        childFolder = QStringLiteral("Reading List");
    else if (folder.isEmpty() || name.isEmpty())
        childFolder = folder.isEmpty() ? name : folder;
    else
        childFolder = folder + folderSeparator + name;
    // The node titled History is left out with everything below it.
    if (title == QLatin1String("History"))
        return;

    const QVariant children = node.value(QStringLiteral("Children"));
    if (children.typeId() != QMetaType::QVariantList)
        return;
    const QVariantList list = children.toList();
    // One child that isn't a dictionary rules out the whole list. This is checked before the walk
    // starts, so such a list adds no items at all.
    for (const QVariant &child : list) {
        if (child.typeId() != QMetaType::QVariantMap)
            return;
    }
    for (const QVariant &child : list)
        walk(child.toMap(), childFolder, childReading, items);
}

void SafariConnector::addTabGroups(QList<Item> &items)
{
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(DiskAccess::lib(tabGroups));
    if (!db)
        return;
    const QSet<QString> columns = db->columns(QStringLiteral("bookmarks"));
    // The queries below name these columns, so a table lacking one of them is passed over.
    for (const char *needed : {"id", "parent", "title", "url"}) {
        if (!columns.contains(QLatin1String(needed)))
            return;
    }
    // Rows without an address are taken as folders; their titles are stored by id to name the
    // parents of the tabs below.
    QHash<qint64, QString> folders;
    for (const ForeignDB::Row &row : db->rows(QStringLiteral("SELECT id, title FROM bookmarks WHERE url IS NULL OR url=''"))) {
        const qint64 id = row.integer(QStringLiteral("id"));
        if (!folders.contains(id))
            folders.insert(id, row.str(QStringLiteral("title")));
    }
    for (const ForeignDB::Row &row :
         db->rows(QStringLiteral("SELECT id, parent, title, url FROM bookmarks WHERE url LIKE 'http%' LIMIT 600"))) {
        // A parent that is unknown or untitled gives an empty string, which is shown as "Open
        // tabs".
        const QString folder = folders.value(row.integer(QStringLiteral("parent")));
        items.append(tabItem(QStringLiteral("safari:tg:") + QString::number(row.integer(QStringLiteral("id"))),
                             row.str(QStringLiteral("title")), row.str(QStringLiteral("url")),
                             folder.isEmpty() ? QStringLiteral("Open tabs") : folder, QStringLiteral("tab")));
    }
}

void SafariConnector::addCloudTabs(QList<Item> &items)
{
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(DiskAccess::lib(cloudTabs));
    if (!db || !db->hasTable(QStringLiteral("cloud_tabs")))
        return;
    // Device names by UUID; if a UUID occurs twice, the first row wins.
    QHash<QString, QString> devices;
    for (const ForeignDB::Row &row : db->rows(QStringLiteral("SELECT device_uuid, device_name FROM cloud_tab_devices"))) {
        const QString uuid = row.str(QStringLiteral("device_uuid"));
        if (!devices.contains(uuid))
            devices.insert(uuid, row.str(QStringLiteral("device_name")));
    }
    for (const ForeignDB::Row &row :
         db->rows(QStringLiteral("SELECT tab_uuid, device_uuid, title, url FROM cloud_tabs LIMIT 400"))) {
        const QString url = row.str(QStringLiteral("url"));
        // The prefix also covers https. The test comes after the query's limit of 400, so fewer
        // tabs may be added than rows were read.
        if (!url.startsWith(QLatin1String("http")))
            continue;
        // A tab whose device has no row is kept under a general label.
        const auto device = devices.constFind(row.str(QStringLiteral("device_uuid")));
        items.append(tabItem(QStringLiteral("safari:tab:") + row.str(QStringLiteral("tab_uuid")), row.str(QStringLiteral("title")),
                             url, device == devices.constEnd() ? QStringLiteral("Another device") : *device,
                             QStringLiteral("cloudtab")));
    }
}
