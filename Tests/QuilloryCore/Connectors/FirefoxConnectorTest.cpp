/*
 * Lays out Firefox profiles in a temporary home folder and checks the bookmarks read from them:
 * which are kept, what they are called and where they are said to lie. A read works on copies of
 * the databases in a temporary folder, so several tests end by checking that no copy is left.
 * Folder chains, profile labels and leftover copies have tests of their own. The last test puts
 * named pipes where browser files belong, since opening one for reading normally waits until
 * something opens it for writing.
 */
#include "Connectors/DiskAccess.h"
#include "Connectors/FirefoxConnector.h"
#include "Connectors/ReadError.h"
#include "Connectors/TempFolder.h"
#include "Fixtures/BrowserStores.h"
#include "Fixtures/Fifo.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/QtPrinters.h"
#include "TestLoop.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Stands between the parts of a container and has to match the connector's own separator exactly.
const QString sep = QStringLiteral(" \u203A ");

// Lists the copies now in the temporary folder. The folder is shared between tests, so each one
// has to leave it without copies.
QStringList copies()
{
    return QDir(TempFolder::ensurePath()).entryList({QStringLiteral("quillory-firefox-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

QString profile(const QString &name)
{
    return FirefoxConnector::root() + QStringLiteral("/Profiles/") + name;
}

} // namespace

TEST(FirefoxConnector, ToolbarPathTagsSkippedAndNoCopyLeft)
{
    Fixtures::HomeTree tree;
    const FirefoxConnector firefox;
    // Without profiles.ini the browser counts as not readable and a read throws. Once that file is
    // there, having no profiles is simply an empty result.
    EXPECT_EQ(firefox.access(), Access::denied);
    EXPECT_THROW(firefox.read(), ReadError);

    tree.file(QStringLiteral("Library/Application Support/Firefox/profiles.ini"), Date::now(), "[Profile0]\n");
    EXPECT_EQ(firefox.access(), Access::granted);
    EXPECT_TRUE(firefox.read().isEmpty());

    // Work lies under folder 3, the toolbar, and reading under folder 4, which holds the tags. A
    // bookmark in the latter only repeats a page under a tag, so bm-tag must not appear.
    QStringList statements{Fixtures::firefoxFolder(10, QStringLiteral("workfolder01"), QStringLiteral("Work"), 3),
                           Fixtures::firefoxFolder(11, QStringLiteral("tagfolder001"), QStringLiteral("reading"), 4)};
    // The last argument is the date in microseconds: 1700000000000000 becomes 1700000000 seconds
    // in the item.
    statements += Fixtures::firefoxBookmark(100, QStringLiteral("bm-work"), QStringLiteral("Wiki"), QStringLiteral("https://www.wiki.example/a"), 10, 1700000000000000);
    statements += Fixtures::firefoxBookmark(101, QStringLiteral("bm-bar"), QString(), QStringLiteral("https://bar.example/"), 3, 1700000100000000);
    statements += Fixtures::firefoxBookmark(102, QStringLiteral("bm-tag"), QStringLiteral("Tagged"), QStringLiteral("https://wiki.example/a"), 11, 1700000200000000);
    statements += Fixtures::firefoxBookmark(103, QStringLiteral("bm-root"), QStringLiteral("Rooted"), QStringLiteral("https://root.example/"), 1, 1600000000000000);
    // Not a web address, so it is left out even though it is the newest row and lies in the
    // toolbar.
    statements += Fixtures::firefoxBookmark(104, QStringLiteral("bm-file"), QStringLiteral("Local"), QStringLiteral("file:///etc/passwd"), 3, 1700000300000000);
    // The newest rows are still in the write-ahead log, as in a profile the browser has open.
    Fixtures::firefoxPlaces(profile(QStringLiteral("ab12cd34.default-release")), statements, true);
    // Not a profile: no places.sqlite.
    tree.folder(QStringLiteral("Library/Application Support/Firefox/Profiles/empty.other"));

    const QList<Item> items = TestLoop::awaitTask(firefox.fetch());
    ASSERT_EQ(items.size(), 3);
    // Newest first puts bm-bar, 100 seconds after bm-work, at the front. It has no title, so its
    // address stands in.
    EXPECT_EQ(items[0].title, QStringLiteral("https://bar.example/"));
    EXPECT_EQ(items[0].container, QStringLiteral("Bookmarks Toolbar"));
    EXPECT_EQ(items[1].container, QStringLiteral("Bookmarks Toolbar") + sep + QStringLiteral("Work"));
    // The id holds the profile's folder name as well as the bookmark's own id, which keeps equal
    // ids in two profiles apart.
    EXPECT_EQ(items[1].id, QStringLiteral("firefox:bm:ab12cd34.default-release:bm-work"));
    EXPECT_EQ(items[1].title, QStringLiteral("Wiki"));
    EXPECT_EQ(items[1].snippet, QStringLiteral("wiki.example"));
    EXPECT_EQ(items[1].url, QStringLiteral("https://www.wiki.example/a"));
    EXPECT_EQ(items[1].modified, Date::fromSince1970(1700000000));
    EXPECT_EQ(items[1].kind, QStringLiteral("bookmark"));
    EXPECT_EQ(items[1].source, Source::firefox);
    // A bookmark directly under the root is kept, with no place to name.
    EXPECT_EQ(items[2].container, QString());
    EXPECT_TRUE(copies().isEmpty());
}

TEST(FirefoxConnector, ProfilesLabelsAndBrokenCopies)
{
    Fixtures::HomeTree tree;
    tree.file(QStringLiteral("Library/Application Support/Firefox/profiles.ini"), Date::now());
    // Both profiles hold the same address, row number and date, so the items differ just in
    // profile and folder: 2 is the menu and 5 the other bookmarks. The profile zz is written
    // first, yet aa is expected first.
    Fixtures::firefoxPlaces(profile(QStringLiteral("zz.work")),
                            Fixtures::firefoxBookmark(7, QStringLiteral("w"), QStringLiteral("W"), QStringLiteral("https://w.example/"), 2, 1));
    Fixtures::firefoxPlaces(profile(QStringLiteral("aa.home")),
                            Fixtures::firefoxBookmark(7, QStringLiteral("h"), QStringLiteral("H"), QStringLiteral("https://w.example/"), 5, 1));
    // A database without moz_places gives nothing, and its copy goes too.
    tree.file(QStringLiteral("Library/Application Support/Firefox/Profiles/mm.broken/places.sqlite"), Date::now(), "garbage");

    const QList<Item> items = FirefoxConnector().read();
    ASSERT_EQ(items.size(), 2);
    // With several profiles the label leads the container. The first test has a single readable
    // profile and no label.
    EXPECT_EQ(items[0].container, QStringLiteral("home") + sep + QStringLiteral("Other Bookmarks"));
    EXPECT_EQ(items[0].id, QStringLiteral("firefox:bm:aa.home:h"));
    // Not de-duplicated across profiles.
    EXPECT_EQ(items[1].container, QStringLiteral("work") + sep + QStringLiteral("Bookmarks Menu"));
    EXPECT_TRUE(copies().isEmpty());

    struct Case {
        const char *folder;
        const char *label;
    };
    // The label is what follows the first dot, so "a.b.c" gives "b.c". If nothing follows, the
    // part before the dot is used, and a lone "." stays as it is.
    for (const Case &each : {Case{"ab12cd34.default-release", "default-release"}, Case{"plain", "plain"},
                             Case{"trailing.", "trailing"}, Case{".hidden", "hidden"}, Case{".", "."},
                             Case{"a.b.c", "b.c"}})
        EXPECT_EQ(FirefoxConnector::label(QString::fromUtf8(each.folder)), QString::fromUtf8(each.label)) << each.folder;
}

TEST(FirefoxConnector, PlaceRule)
{
    // Each entry gives a folder's title, its parent's id and its own fixed id. Starting from 22,
    // the walk goes through 21, which has no name and is skipped, then 20 and the toolbar, and
    // puts the names in order from the outside in.
    QHash<qint64, FirefoxConnector::Folder> folders{
        {1, {QString(), 0, QStringLiteral("root________")}},
        {3, {QStringLiteral("toolbar"), 1, QStringLiteral("toolbar_____")}},
        {4, {QStringLiteral("tags"), 1, QStringLiteral("tags________")}},
        {20, {QStringLiteral("Trips"), 3, QStringLiteral("trips0000001")}},
        {21, {QString(), 20, QStringLiteral("nameless0001")}},
        {22, {QStringLiteral("Kyoto"), 21, QStringLiteral("kyoto0000001")}},
        {30, {QStringLiteral("cook"), 4, QStringLiteral("cooktag00001")}},
        {40, {QStringLiteral("Loop"), 40, QStringLiteral("loop00000001")}},
    };
    EXPECT_EQ(FirefoxConnector::place(22, folders, QString()),
              QStringLiteral("Bookmarks Toolbar") + sep + QStringLiteral("Trips") + sep + QStringLiteral("Kyoto"));
    EXPECT_EQ(FirefoxConnector::place(22, folders, QStringLiteral("me")),
              QStringLiteral("me") + sep + QStringLiteral("Bookmarks Toolbar") + sep + QStringLiteral("Trips") + sep + QStringLiteral("Kyoto"));
    // No value means the bookmark is dropped because it belongs to a tag. That differs from the
    // empty string expected for the unknown folder 999, which keeps the bookmark without a place.
    EXPECT_EQ(FirefoxConnector::place(30, folders, QString()), std::nullopt);
    EXPECT_EQ(FirefoxConnector::place(1, folders, QStringLiteral("me")), QStringLiteral("me"));
    EXPECT_EQ(FirefoxConnector::place(999, folders, QString()), QString());
    // A folder that is its own parent stops after 32 names.
    EXPECT_EQ(FirefoxConnector::place(40, folders, QString())->split(sep).size(), 32);
}

TEST(FirefoxConnector, LeftoversOfAnEarlierReadAreCleared)
{
    Fixtures::HomeTree tree;
    tree.file(QStringLiteral("Library/Application Support/Firefox/profiles.ini"), Date::now());
    const QString stale = TempFolder::createFolder(FirefoxConnector::copyPrefix);
    const QString fresh = TempFolder::createFolder(FirefoxConnector::copyPrefix);
    QFile(stale + QStringLiteral("/places.sqlite")).open(QIODevice::WriteOnly);
    // The old time must be set after places.sqlite is created, because adding a file to a folder
    // renews the folder's own modification time.
    const utimbuf old{1000000000, 1000000000};
    ASSERT_EQ(utime(QFile::encodeName(stale).constData(), &old), 0);

    // No profile exists here, so clearing leftovers must not depend on there being a database to
    // copy.
    FirefoxConnector().read();
    // The old one is gone; a new one may belong to a read that is just starting.
    EXPECT_EQ(copies(), QStringList{QFileInfo(fresh).fileName()});
    // The read left this folder alone on purpose, so the test removes it before others look for
    // copies.
    QDir(fresh).removeRecursively();
}

TEST(FirefoxConnector, AFifoInPlaceOfABrowserFileIsNoAccessAtOnce)
{
    Fixtures::HomeTree tree;
    const FirefoxConnector firefox;
    {
        const Fixtures::Fifo settings(firefox.path());
        std::optional<Access> access;
        EXPECT_TRUE(settings.returnsWithin([&] { access = firefox.access(); }));
        EXPECT_EQ(access, Access::denied);
        // The pipe has to go before ordinary files are put in place for the next part.
        QFile::remove(settings.path());
    }

    tree.file(QStringLiteral("Library/Application Support/Firefox/profiles.ini"), Date::now());
    Fixtures::firefoxPlaces(profile(QStringLiteral("aa.home")),
                            Fixtures::firefoxBookmark(7, QStringLiteral("h"), QStringLiteral("H"), QStringLiteral("https://h.example/"), 5, 1));
    // The other profile is sound, so the failure below can come only from this pipe.
    const Fixtures::Fifo places(profile(QStringLiteral("zz.work")) + QStringLiteral("/places.sqlite"));
    std::optional<ReadError::Kind> failure;
    EXPECT_TRUE(places.returnsWithin([&] {
        try {
            firefox.read();
        } catch (const ReadError &error) {
            failure = error.kind();
        }
    }));
    // One profile that cannot be read fails the read; a partial list would stand for all.
    EXPECT_EQ(failure, ReadError::Kind::noAccess);
    EXPECT_TRUE(copies().isEmpty());

    // A log that cannot be copied leaves the older but whole database.
    QFile::remove(places.path());
    // Here the pipe stands in for the write-ahead log instead of the database. The read goes on
    // without the log and still finds the bookmark in the main file.
    const Fixtures::Fifo log(profile(QStringLiteral("aa.home")) + QStringLiteral("/places.sqlite-wal"));
    QList<Item> items;
    EXPECT_TRUE(log.returnsWithin([&] { items = firefox.read(); }));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].id, QStringLiteral("firefox:bm:aa.home:h"));
}
} // namespace QUILLORY_UNITY_ID
