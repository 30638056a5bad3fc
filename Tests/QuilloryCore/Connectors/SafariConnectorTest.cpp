/*
 * Checks that a bookmarks property list, a tab database and a cloud tab database turn into one
 * flat list of items. Small builders make the nested dictionaries, the fixtures write them below a
 * temporary home tree, and the connector then reads them through the ordinary library paths. The
 * tree therefore has to exist before a path is asked for or a store is written. Expected lists
 * keep the order of the sources: bookmarks, reading list, tab groups, then tabs of other devices.
 * Assertions index into that order, so a new fixture entry shifts the ones after it.
 */
#include "Connectors/DiskAccess.h"
#include "Connectors/ReadError.h"
#include "Connectors/SafariConnector.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/QtPrinters.h"
#include "Fixtures/PlistFile.h"
#include "Fixtures/SqliteFile.h"
#include "TestLoop.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Joins the names of nested folders in an item's container, as in "Bookmarks Menu › Work".
const QString sep = QStringLiteral(" \u203A ");

// Builds a list node. The root of the property list has the same shape, so the tests make it here
// too, with a null title.
QVariantMap folder(const QString &title, const QVariantList &children)
{
    return {{QStringLiteral("Title"), title},
            {QStringLiteral("WebBookmarkType"), QStringLiteral("WebBookmarkTypeList")},
            {QStringLiteral("Children"), children}};
}

// Builds a link node. A null title or uuid leaves its key out altogether, which is how the tests
// reach the fallback to the link itself. The check is for null, so an empty but non-null string
// would still write the key.
QVariantMap leaf(const QString &url, const QString &title = QString(), const QString &uuid = QString())
{
    QVariantMap node{{QStringLiteral("WebBookmarkType"), QStringLiteral("WebBookmarkTypeLeaf")}, {QStringLiteral("URLString"), url}};
    if (!title.isNull())
        node.insert(QStringLiteral("URIDictionary"), QVariantMap{{QStringLiteral("title"), title}});
    if (!uuid.isNull())
        node.insert(QStringLiteral("WebBookmarkUUID"), uuid);
    return node;
}

// Extends a leaf with the reading list keys. The uuid ends in the last character of the link, so
// ".../1" gives "rl-1"; entries in one fixture need links that end differently to keep their ids
// apart.
QVariantMap readingEntry(const QString &url, const QString &preview, const QDateTime &added, bool viewed)
{
    QVariantMap node = leaf(url, QStringLiteral("Article"), QStringLiteral("rl-") + url.right(1));
    node.insert(QStringLiteral("ReadingList"), QVariantMap{{QStringLiteral("PreviewText"), preview}, {QStringLiteral("DateAdded"), added}});
    // The entry counts as read by the presence of a last-viewed date, which sits in a dictionary
    // of its own and not beside the preview.
    if (viewed)
        node.insert(QStringLiteral("ReadingListNonSync"), QVariantMap{{QStringLiteral("DateLastViewed"), added}});
    return node;
}

QString bookmarksPath()
{
    return DiskAccess::lib(QStringLiteral("Safari/Bookmarks.plist"));
}

} // namespace

TEST(SafariConnector, BookmarksAndReadingList)
{
    Fixtures::HomeTree tree;
    const SafariConnector safari;
    // With no bookmarks file the fetch has to fail with an error; an empty list would look like a
    // user without bookmarks.
    EXPECT_EQ(safari.access(), Access::denied);
    EXPECT_THROW(TestLoop::awaitTask(safari.fetch()), ReadError);

    // Set in UTC from whole seconds, so that it equals the same count given to Date::fromSince1970
    // below, whatever the time zone of the machine.
    const QDateTime added = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    // Six links go in and five items come out, because the one under "History" is skipped. The
    // leaf directly below the root has no folder around it, and the two reading entries differ in
    // whether they were viewed.
    const QVariantMap root = folder(QString(), {
        folder(QStringLiteral("BookmarksBar"), {leaf(QStringLiteral("https://www.news.example/"), QStringLiteral("News"), QStringLiteral("U1"))}),
        folder(QStringLiteral("BookmarksMenu"), {folder(QStringLiteral("Work"), {leaf(QStringLiteral("https://wiki.example/page"))})}),
        folder(QStringLiteral("History"), {leaf(QStringLiteral("https://history.example/"), QStringLiteral("H"), QStringLiteral("H1"))}),
        leaf(QStringLiteral("https://top.example/"), QStringLiteral("Top"), QStringLiteral("U3")),
        folder(QStringLiteral("com.apple.ReadingList"), {
            readingEntry(QStringLiteral("https://www.read.example/1"), QString(250, QLatin1Char('p')), added, true),
            readingEntry(QStringLiteral("https://read.example/2"), QStringLiteral("short"), added, false),
        }),
    });
    // Both encodings of the property list must give the same items. The second pass overwrites the
    // file of the first.
    for (const bool binary : {true, false}) {
        Fixtures::plistFile(bookmarksPath(), root, binary);
        EXPECT_EQ(safari.access(), Access::granted);
        const QList<Item> items = TestLoop::awaitTask(safari.fetch());
        // Stops the test on a wrong count, since the lines below index up to items[4]. The
        // streamed flag tells which encoding failed.
        ASSERT_EQ(items.size(), 5) << binary;
        EXPECT_EQ(items[0].id, QStringLiteral("safari:bm:U1"));
        EXPECT_EQ(items[0].title, QStringLiteral("News"));
        EXPECT_EQ(items[0].snippet, QStringLiteral("news.example"));
        EXPECT_EQ(items[0].container, QStringLiteral("Favorites"));
        EXPECT_EQ(items[0].kind, QStringLiteral("bookmark"));
        EXPECT_FALSE(items[0].modified);
        // No title and no uuid: the link is both.
        EXPECT_EQ(items[1].id, QStringLiteral("safari:bm:https://wiki.example/page"));
        EXPECT_EQ(items[1].title, QStringLiteral("https://wiki.example/page"));
        // The top folder's stored name "BookmarksMenu" is shown with a space, while the name of
        // the inner folder is kept as it is.
        EXPECT_EQ(items[1].container, QStringLiteral("Bookmarks Menu") + sep + QStringLiteral("Work"));
        EXPECT_EQ(items[2].container, QString());

        const Item &read = items[3];
        EXPECT_EQ(read.id, QStringLiteral("safari:rl:rl-1"));
        EXPECT_EQ(read.kind, QStringLiteral("reading"));
        // The preview text takes the snippet here, so the host moves to the container.
        EXPECT_EQ(read.container, QStringLiteral("read.example"));
        // The preview of 250 characters is cut to 200.
        EXPECT_EQ(read.snippet, QString(200, QLatin1Char('p')));
        EXPECT_TRUE(read.done);
        EXPECT_FALSE(read.unread);
        EXPECT_EQ(read.modified, Date::fromSince1970(1700000000));
        EXPECT_EQ(read.url, QStringLiteral("https://www.read.example/1"));
        EXPECT_EQ(items[4].kind, QStringLiteral("reading"));
        EXPECT_TRUE(items[4].unread);
        EXPECT_FALSE(items[4].done);
    }

    // Not a property list, or a root that is no dictionary: the store cannot be read.
    tree.file(QStringLiteral("Library/Safari/Bookmarks.plist"), Date::now(), "nonsense");
    EXPECT_THROW(safari.read(), ReadError);
    Fixtures::plistFile(bookmarksPath(), QVariantList{QStringLiteral("a")});
    EXPECT_THROW(safari.read(), ReadError);
}

// Bookmarks stop at 600 while the reading list still follows. The links run from B0 to B600, B600
// is dropped, and the reading entry takes index 600, so the total is 600 + 1 = 601.
TEST(SafariConnector, TheSixHundredAndFirstBookmarkIsDropped)
{
    Fixtures::HomeTree tree;
    QVariantList links;
    for (int i = 0; i < 601; ++i)
        links << leaf(QStringLiteral("https://site.example/%1").arg(i), QStringLiteral("Site %1").arg(i), QStringLiteral("B%1").arg(i));
    const QDateTime added = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    Fixtures::plistFile(bookmarksPath(), folder(QString(), {folder(QStringLiteral("BookmarksBar"), links),
                                                            folder(QStringLiteral("com.apple.ReadingList"), {readingEntry(QStringLiteral("https://r.example/9"), QString(), added, false)}),
                                                            // children that are not all dictionaries are not visited
                                                            QVariantMap{{QStringLiteral("Title"), QStringLiteral("Odd")},
                                                                        {QStringLiteral("Children"), QVariantList{QStringLiteral("x"), leaf(QStringLiteral("https://odd.example/"))}}}}));
    const QList<Item> items = SafariConnector().read();
    ASSERT_EQ(items.size(), 601);
    EXPECT_EQ(items[599].id, QStringLiteral("safari:bm:B599"));
    EXPECT_EQ(items[600].kind, QStringLiteral("reading"));
    // An entry without preview text keeps an empty snippet and doesn't fall back to the host.
    EXPECT_EQ(items[600].snippet, QString());
}

// Adds the two tab databases to a single bookmark and checks which rows become items and what
// stands in for missing names.
TEST(SafariConnector, TabGroupsAndOtherDevices)
{
    Fixtures::HomeTree tree;
    Fixtures::plistFile(bookmarksPath(), folder(QString(), {folder(QStringLiteral("BookmarksBar"), {leaf(QStringLiteral("https://a.example/"), QStringLiteral("A"), QStringLiteral("A"))})}));
    const QString safariData = QStringLiteral("Containers/com.apple.Safari/Data/Library/Safari/");
    // Rows 1 and 2 have no link and serve as groups for the rows whose parent they are. Tab 11
    // sits in a group with an empty title and tab 13 points to a group 99 that doesn't exist, so
    // both land in "Open tabs". Tab 12 is left out because its link is a mailto address.
    Fixtures::sqliteFile(DiskAccess::lib(safariData + QStringLiteral("SafariTabs.db")),
                         {QStringLiteral("CREATE TABLE bookmarks(id INTEGER PRIMARY KEY, parent INTEGER, title TEXT, url TEXT)"),
                          QStringLiteral("INSERT INTO bookmarks VALUES (1, 0, 'Trip', NULL), (2, 0, '', '')"),
                          QStringLiteral("INSERT INTO bookmarks VALUES (10, 1, 'Hotel', 'https://www.hotel.example/x'), "
                                         "(11, 2, '', 'https://untitled.example/'), (12, 1, 'Mail', 'mailto:a@b.example'), "
                                         "(13, 99, 'Lost', 'http://lost.example/')")});
    Fixtures::sqliteFile(DiskAccess::lib(safariData + QStringLiteral("CloudTabs.db")),
                         {QStringLiteral("CREATE TABLE cloud_tab_devices(device_uuid TEXT, device_name TEXT)"),
                          QStringLiteral("CREATE TABLE cloud_tabs(tab_uuid TEXT, device_uuid TEXT, title TEXT, url TEXT)"),
                          QStringLiteral("INSERT INTO cloud_tab_devices VALUES ('D1', 'Phone')"),
                          QStringLiteral("INSERT INTO cloud_tabs VALUES ('T1', 'D1', 'Recipe', 'https://food.example/'), "
                                         "('T2', 'D9', '', 'https://gone.example/'), ('T3', 'D1', 'Notes', 'notes://x')")});
    const QList<Item> items = SafariConnector().read();
    // One string for each item lets a single comparison check the order and five fields together.
    QStringList summary;
    for (const Item &item : items)
        summary << item.id + QLatin1Char('|') + item.title + QLatin1Char('|') + item.snippet + QLatin1Char('|') + item.container +
                       QLatin1Char('|') + item.kind;
    EXPECT_EQ(summary, (QStringList{
                           QStringLiteral("safari:bm:A|A|a.example|Favorites|bookmark"),
                           QStringLiteral("safari:tg:10|Hotel|hotel.example|Trip|tab"),
                           QStringLiteral("safari:tg:11|https://untitled.example/|untitled.example|Open tabs|tab"),
                           QStringLiteral("safari:tg:13|Lost|lost.example|Open tabs|tab"),
                           QStringLiteral("safari:tab:T1|Recipe|food.example|Phone|cloudtab"),
                           QStringLiteral("safari:tab:T2|https://gone.example/|gone.example|Another device|cloudtab"),
                       }));

    // A tab database without "parent" gives no tabs; the rest still comes.
    Fixtures::sqliteFile(DiskAccess::lib(safariData + QStringLiteral("SafariTabs.db")),
                         {QStringLiteral("DROP TABLE bookmarks"), QStringLiteral("CREATE TABLE bookmarks(id INTEGER, title TEXT, url TEXT)"),
                          QStringLiteral("INSERT INTO bookmarks VALUES (5, 'X', 'https://x.example/')")});
    // What remains is the one bookmark and the two cloud tabs T1 and T2.
    EXPECT_EQ(SafariConnector().read().size(), 3);
}
} // namespace QUILLORY_UNITY_ID
