#include "SafariConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "ForeignDB.h"
#include "ReadError.h"
#include "WebHost.h"

#include "Text.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

const QString tabGroups = QStringLiteral("Containers/com.apple.Safari/Data/Library/Safari/SafariTabs.db");
const QString cloudTabs = QStringLiteral("Containers/com.apple.Safari/Data/Library/Safari/CloudTabs.db");

plist_t member(plist_t dict, const char *key)
{
    if (!dict || plist_get_node_type(dict) != PLIST_DICT)
        return nullptr;
    return plist_dict_get_item(dict, key);
}

std::optional<QString> text(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    char *value = nullptr;
    plist_get_string_val(node, &value);
    QString result = QString::fromUtf8(value ? value : "");
    std::free(value);
    return result;
}

std::optional<Date> date(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_DATE)
        return std::nullopt;
    // libplist counts dates from 2001-01-01, as Date does.
    int32_t seconds = 0, micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    return Date{double(seconds) + double(micros) / 1e6};
}

Item tabItem(const QString &id, const QString &title, const QString &url, const QString &container, const QString &kind)
{
    Item item;
    item.id = id;
    item.source = Source::safari;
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
    const QByteArray bytes = file->readAll();
    plist_t parsed = nullptr;
    if (!bytes.isEmpty())
        plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &parsed);
    const Plist root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        throw ReadError::noAccess();

    QList<Item> items;
    walk(root.get(), QString(), false, items);
    addTabGroups(items);
    addCloudTabs(items);
    return items;
}

void SafariConnector::walk(plist_t node, const QString &folder, bool reading, QList<Item> &items)
{
    const QString title = text(member(node, "Title")).value_or(QString());
    const std::optional<QString> link = text(member(node, "URLString"));
    if (text(member(node, "WebBookmarkType")) == QStringLiteral("WebBookmarkTypeLeaf") && link) {
        const QString shown = text(member(member(node, "URIDictionary"), "title")).value_or(*link);
        const QString key = text(member(node, "WebBookmarkUUID")).value_or(*link);
        Item item;
        item.source = Source::safari;
        item.title = shown;
        item.url = *link;
        if (reading) {
            plist_t list = member(node, "ReadingList");
            const bool viewed = member(member(node, "ReadingListNonSync"), "DateLastViewed") != nullptr;
            item.id = QStringLiteral("safari:rl:") + key;
            item.snippet = Text::prefix(text(member(list, "PreviewText")).value_or(QString()), 200);
            item.container = webHost(*link);
            item.done = viewed;
            item.unread = !viewed;
            item.modified = date(member(list, "DateAdded"));
            item.kind = QStringLiteral("reading");
        } else {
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
    QString childFolder;
    if (childReading)
        childFolder = QStringLiteral("Reading List");
    else if (folder.isEmpty() || name.isEmpty())
        childFolder = folder.isEmpty() ? name : folder;
    else
        childFolder = folder + folderSeparator + name;
    if (title == QLatin1String("History"))
        return;

    plist_t children = member(node, "Children");
    if (!children || plist_get_node_type(children) != PLIST_ARRAY)
        return;
    const uint32_t count = plist_array_get_size(children);
    for (uint32_t i = 0; i < count; ++i) {
        if (plist_get_node_type(plist_array_get_item(children, i)) != PLIST_DICT)
            return;
    }
    for (uint32_t i = 0; i < count; ++i)
        walk(plist_array_get_item(children, i), childFolder, childReading, items);
}

void SafariConnector::addTabGroups(QList<Item> &items)
{
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(DiskAccess::lib(tabGroups));
    if (!db)
        return;
    const QSet<QString> columns = db->columns(QStringLiteral("bookmarks"));
    for (const char *needed : {"id", "parent", "title", "url"}) {
        if (!columns.contains(QLatin1String(needed)))
            return;
    }
    QHash<qint64, QString> folders;
    for (const ForeignDB::Row &row : db->rows(QStringLiteral("SELECT id, title FROM bookmarks WHERE url IS NULL OR url=''"))) {
        const qint64 id = row.integer(QStringLiteral("id"));
        if (!folders.contains(id))
            folders.insert(id, row.str(QStringLiteral("title")));
    }
    for (const ForeignDB::Row &row :
         db->rows(QStringLiteral("SELECT id, parent, title, url FROM bookmarks WHERE url LIKE 'http%' LIMIT 600"))) {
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
    QHash<QString, QString> devices;
    for (const ForeignDB::Row &row : db->rows(QStringLiteral("SELECT device_uuid, device_name FROM cloud_tab_devices"))) {
        const QString uuid = row.str(QStringLiteral("device_uuid"));
        if (!devices.contains(uuid))
            devices.insert(uuid, row.str(QStringLiteral("device_name")));
    }
    for (const ForeignDB::Row &row :
         db->rows(QStringLiteral("SELECT tab_uuid, device_uuid, title, url FROM cloud_tabs LIMIT 400"))) {
        const QString url = row.str(QStringLiteral("url"));
        if (!url.startsWith(QLatin1String("http")))
            continue;
        const auto device = devices.constFind(row.str(QStringLiteral("device_uuid")));
        items.append(tabItem(QStringLiteral("safari:tab:") + row.str(QStringLiteral("tab_uuid")), row.str(QStringLiteral("title")),
                             url, device == devices.constEnd() ? QStringLiteral("Another device") : *device,
                             QStringLiteral("cloudtab")));
    }
}
