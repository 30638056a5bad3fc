/*
 * Builds Chrome and Edge profile folders in a temporary home and checks which items
 * ChromiumConnector makes from them. The tree has to stand before root() is asked, because root()
 * lies inside the tree's home. The fixtures then write Local State and bookmark files below that
 * root, and fetch() or read() turns them into one list. The first test covers labels and item
 * fields, the second what is dropped, the order of profiles and the limit, and the last the
 * conversion of time stamps, which needs no files.
 */
#include "Connectors/ChromiumConnector.h"
#include "Connectors/DiskAccess.h"
#include "Connectors/ReadError.h"
#include "Fixtures/BrowserStores.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/QtPrinters.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The connector must join profile, bar and folder names with exactly this text, a space on both
// sides included, or the container checks below fail.
const QString sep = QStringLiteral(" \u203A ");

// Keeps the order of the items, so that one comparison checks the labels and the sequence
// together.
QStringList containers(const QList<Item> &items)
{
    QStringList result;
    for (const Item &item : items)
        result << item.container;
    return result;
}

} // namespace

TEST(ChromiumConnector, TwoProfilesGetTheirDisplayNames)
{
    Fixtures::HomeTree tree;
    const ChromiumConnector chrome(Source::chrome);
    const QString root = chrome.root();
    EXPECT_EQ(root, tree.path(QStringLiteral("Library/Application Support/Google/Chrome")));
    EXPECT_EQ(ChromiumConnector(Source::edge).root(), tree.path(QStringLiteral("Library/Application Support/Microsoft Edge")));

    // Only Default gets a display name, so the same read shows both a named profile and one that
    // falls back to its folder name.
    Fixtures::chromeLocalState(root, {{QStringLiteral("Default"), QStringLiteral("Personal")}});
    Fixtures::chromeBookmarks(root, QStringLiteral("Default"),
                              Fixtures::chromeFolder(QStringLiteral("Bookmarks bar"),
                                                     {Fixtures::chromeBookmark(QStringLiteral("News"), QStringLiteral("https://www.news.example/today"), QStringLiteral("g1")),
                                                      Fixtures::chromeFolder(QStringLiteral("Work"), {Fixtures::chromeBookmark(QString(), QStringLiteral("https://wiki.example/"), QString())})}));
    // No display name in Local State: the folder name stands in.
    Fixtures::chromeBookmarks(root, QStringLiteral("Profile 2"),
                              Fixtures::chromeFolder(QStringLiteral("Bookmarks bar"),
                                                     {Fixtures::chromeBookmark(QStringLiteral("News"), QStringLiteral("https://www.news.example/today"), QStringLiteral("g9"))}));
    // Neither "Default" nor "Profile …": never read.
    Fixtures::chromeBookmarks(root, QStringLiteral("System Profile"),
                              Fixtures::chromeFolder(QStringLiteral("Bar"), {Fixtures::chromeBookmark(QStringLiteral("X"), QStringLiteral("https://x.example"), QStringLiteral("x"))}));

    // Three bookmarks are expected from four written: two in Default and one in Profile 2. The
    // same News link stands in both profiles and is kept twice, so duplicates are dropped within a
    // profile and not across profiles.
    const QList<Item> items = TestLoop::awaitTask(chrome.fetch());
    // An assertion, not an expectation: the indexes below would run past the end of a shorter
    // list.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(containers(items), (QStringList{QStringLiteral("Personal") + sep + QStringLiteral("Bookmarks bar"),
                                              QStringLiteral("Personal") + sep + QStringLiteral("Bookmarks bar") + sep + QStringLiteral("Work"),
                                              QStringLiteral("Profile 2") + sep + QStringLiteral("Bookmarks bar")}));
    const Item &news = items[0];
    EXPECT_EQ(news.id, QStringLiteral("chrome:bm:Default:g1"));
    EXPECT_EQ(news.source, Source::chrome);
    EXPECT_EQ(news.title, QStringLiteral("News"));
    EXPECT_EQ(news.snippet, QStringLiteral("news.example"));
    EXPECT_EQ(news.url, QStringLiteral("https://www.news.example/today"));
    EXPECT_EQ(news.kind, QStringLiteral("bookmark"));
    // The same moment as the first row in TimeStamps: 13300000000 seconds less 11644473600 gives
    // 1655526400.
    EXPECT_EQ(news.modified, Date::fromSince1970(1655526400));
    EXPECT_FALSE(news.colorHex || news.start || news.due || news.unread);
    // Without a name the link is the title; without a guid the link is the key.
    EXPECT_EQ(items[1].title, QStringLiteral("https://wiki.example/"));
    EXPECT_EQ(items[1].id, QStringLiteral("chrome:bm:Default:https://wiki.example/"));
    EXPECT_EQ(items[2].id, QStringLiteral("chrome:bm:Profile 2:g9"));
}

TEST(ChromiumConnector, OneProfileDuplicatesSchemesAndOrder)
{
    Fixtures::HomeTree tree;
    const ChromiumConnector edge(Source::edge);
    const QString root = edge.root();
    // No bookmark file exists yet. That has to show as denied and as a thrown ReadError, not as an
    // empty list.
    EXPECT_EQ(edge.access(), Access::denied);
    EXPECT_THROW(edge.read(), ReadError);

    // A Local State that does not parse must not fail the read. It only costs the display names,
    // which is why the label further down is the plain folder name "Default".
    tree.file(QStringLiteral("Library/Application Support/Microsoft Edge/Local State"), Date::now(), "not json");
    Fixtures::chromeBookmarks(
        root, QStringLiteral("Default"),
        Fixtures::chromeFolder(QStringLiteral("Favorites bar"),
                               {Fixtures::chromeBookmark(QStringLiteral("Mail"), QStringLiteral("https://mail.example/"), QStringLiteral("a")),
                                Fixtures::chromeBookmark(QStringLiteral("FTP"), QStringLiteral("ftp://files.example/"), QStringLiteral("b")),
                                Fixtures::chromeBookmark(QStringLiteral("Upper"), QStringLiteral("HTTPS://upper.example/"), QStringLiteral("c")),
                                Fixtures::chromeBookmark(QStringLiteral("Zero"), QStringLiteral("http://zero.example/"), QStringLiteral("d"), QStringLiteral("0"))}),
        Fixtures::chromeFolder(QStringLiteral("Other favorites"),
                               {Fixtures::chromeBookmark(QStringLiteral("Mail again"), QStringLiteral("https://mail.example/"), QStringLiteral("e")),
                                // children holding a non-object: the folder gives nothing
                                QJsonObject{{QStringLiteral("type"), QStringLiteral("folder")},
                                            {QStringLiteral("children"), QJsonArray{1, Fixtures::chromeBookmark(QStringLiteral("Lost"), QStringLiteral("https://lost.example/"), QStringLiteral("f"))}}}}));
    EXPECT_EQ(edge.access(), Access::granted);
    // Five bookmarks stand directly in the two folders, and two come through: Mail and Zero. The
    // ftp link and the one with an upper-case scheme are dropped, so the scheme is compared as
    // written, and "Mail again" repeats a link already taken.
    const QList<Item> items = edge.read();
    ASSERT_EQ(items.size(), 2);
    // One profile: no label; the bar's copy of a link beats the one in "other".
    EXPECT_EQ(items[0].container, QStringLiteral("Favorites bar"));
    EXPECT_EQ(items[0].id, QStringLiteral("edge:bm:Default:a"));
    EXPECT_EQ(items[1].title, QStringLiteral("Zero"));
    // A stored time of "0" means no date, not the start of the calendar; the item itself stays.
    EXPECT_FALSE(items[1].modified);

    // Profile folders sort as plain text: 10 before 2. The limit holds over all profiles.
    QJsonArray many;
    // More bookmarks than the limit in one profile, each with its own link, so that none is lost
    // as a duplicate before the limit applies.
    for (int i = 0; i < 1300; ++i)
        many.append(Fixtures::chromeBookmark(QString::number(i), QStringLiteral("https://site.example/%1").arg(i), QString::number(i)));
    Fixtures::chromeBookmarks(root, QStringLiteral("Profile 2"), Fixtures::chromeFolder(QStringLiteral("Bar"), {Fixtures::chromeBookmark(QStringLiteral("two"), QStringLiteral("https://two.example/"), QStringLiteral("t"))}));
    Fixtures::chromeBookmarks(root, QStringLiteral("Profile 10"), Fixtures::chromeFolder(QStringLiteral("Bar"), many));
    const QList<Item> all = edge.read();
    // Default gives 2 items and comes first, so Profile 10 fills the rest: numbers 0 to 1197 are
    // 1198 items, 1200 in all. Nothing is left for Profile 2, though its file was written earlier.
    ASSERT_EQ(all.size(), ChromiumConnector::limit);
    // With more than one profile the label appears, on the same bookmark that had none in the read
    // above.
    EXPECT_EQ(all[0].container, QStringLiteral("Default") + sep + QStringLiteral("Favorites bar"));
    EXPECT_TRUE(all[2].id.startsWith(QStringLiteral("edge:bm:Profile 10:")));
    EXPECT_EQ(all.last().id, QStringLiteral("edge:bm:Profile 10:1197"));
}

TEST(ChromiumConnector, TimeStamps)
{
    // The value is a QVariant because its type matters as well as its text; an empty since1970
    // means that no date may come out.
    struct Case {
        QVariant value;
        std::optional<double> since1970;
    };
    // Strings count microseconds, and 11644473600 seconds lie between their zero and 1970:
    // "11644473600500000" is 11644473600.5 seconds, which leaves 0.5. Zero, negative numbers,
    // trailing letters and "inf", which Qt would parse as a double, give no date. The same number
    // held as an integer instead of a string gives none either.
    const QList<Case> cases{
        {QStringLiteral("13300000000000000"), 1655526400.0},
        {QStringLiteral("11644473600000000"), 0.0},
        {QStringLiteral("11644473600500000"), 0.5},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("-5"), std::nullopt},
        {QStringLiteral("12x"), std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QString(), std::nullopt},
        {QVariant(qint64(13300000000000000)), std::nullopt},
        {QVariant(), std::nullopt},
    };
    // The value is printed with a failure, as the rows share these two checks.
    for (const Case &each : cases) {
        const std::optional<Date> date = ChromiumConnector::date(each.value);
        if (each.since1970)
            EXPECT_EQ(date, Date::fromSince1970(*each.since1970)) << each.value.toString().toStdString();
        else
            EXPECT_FALSE(date) << each.value.toString().toStdString();
    }
}
} // namespace QUILLORY_UNITY_ID
