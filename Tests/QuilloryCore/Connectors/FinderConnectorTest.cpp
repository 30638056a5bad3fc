/*
 * Checks how Finder items are put together from two searches, one for tagged files and one for
 * recent ones, and how tags are parsed, edited and stored on files. The keep and merge rules are
 * tested on made-up hits with fixed paths, so those tests need no files on disk. The others lay
 * out a temporary home folder and go through the real search and the extended attributes. Tags
 * link the two halves: names written by FinderTags must come back as the container of a
 * FinderConnector item.
 */
#include "Connectors/FinderConnector.h"
#include "Connectors/FinderTags.h"
#include "Connectors/ReadError.h"
#include "Fixtures/HomeTree.h"
#include "TestLoop.h"

#include "MetadataIndex.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Makes a hit whose name is the last part of its path. The default type stands for an ordinary
// file, and a test passes "public.folder" to get a folder.
Spotlight::Hit hit(const QString &path, std::optional<Date> modified, QStringList tags = {}, std::optional<Date> lastUsed = {},
                   QString type = QStringLiteral("public.data"))
{
    return Spotlight::Hit{path, path.section(QLatin1Char('/'), -1), modified, QStringLiteral("Document"), tags, lastUsed, type};
}

} // namespace

TEST(FinderConnector, KeepRule)
{
    const QString home = QStringLiteral("/home/u");
    // Below the home folder, a part starting with a dot rules a path out wherever it stands, and
    // so does Library, except for its two cloud folders. The dot rule still holds inside those, as
    // the .Trash row shows. Paths outside the home folder are kept.
    const struct {
        const char *path;
        bool kept;
    } cases[] = {
        {"/home/u/Documents/a.txt", true},
        {"/home/u/.config/a.txt", false},
        {"/home/u/Projects/.git/HEAD", false},
        {"/home/u/Projects/.env", false},
        {"/home/u/Library/Preferences/x.plist", false},
        {"/home/u/Library/Mobile Documents/com~apple~CloudDocs/a.txt", true},
        {"/home/u/Library/CloudStorage/Dropbox/a.txt", true},
        {"/home/u/Library/Mobile Documents/.Trash/a.txt", false},
        {"/srv/shared/a.txt", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FinderConnector::keep(QString::fromUtf8(c.path), home), c.kept) << c.path;
}

TEST(FinderConnector, MergesTaggedAndRecentHits)
{
    const QString home = QStringLiteral("/home/u");
    const Date day = Fixtures::daysAgo(0);
    // Both.txt is in this list and the next, to test merging. The two files tagged Red are there
    // to be dropped by the keep rule, one for its hidden folder and one for lying in Library.
    const QList<Spotlight::Hit> tagged{
        hit(QStringLiteral("/home/u/Work/Both.txt"), day.adding(-86400 * 20), {QStringLiteral("Work"), QStringLiteral("Home")}),
        hit(QStringLiteral("/home/u/Work/Box.v2"), day.adding(-86400 * 2), {QStringLiteral("Blue")}, {}, QStringLiteral("public.folder")),
        hit(QStringLiteral("/home/u/.secret/Tagged.txt"), day, {QStringLiteral("Red")}),
        hit(QStringLiteral("/home/u/Library/Prefs/Tagged.txt"), day, {QStringLiteral("Red")}),
        hit(QStringLiteral("/home/u/Empty.txt"), std::nullopt, {QString()}),
    };
    const QList<Spotlight::Hit> recent{
        hit(QStringLiteral("/home/u/Work/Both.txt"), day.adding(-86400 * 20), {}, day.adding(-86400)),
        hit(QStringLiteral("/home/u/Downloads/Used.pdf"), day.adding(-86400 * 30), {}, day.adding(-3600)),
        hit(QStringLiteral("/home/u/Downloads/Never.pdf"), day.adding(-86400 * 5), {}, std::nullopt),
    };
    const QList<Item> items = FinderConnector::items(tagged, recent, home);
    QStringList ids;
    for (const Item &item : items)
        ids << item.id;
    // Newest first: Used counts from its last use an hour ago, not its change 30 days ago, then
    // come Box.v2 at 2 days, Never at 5, Both at 20, and Empty, which has no date, at the end.
    // Both was opened a day ago, but as a tagged item it keeps its modification date and is listed
    // once.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("finder:/home/u/Downloads/Used.pdf"), QStringLiteral("finder:/home/u/Work/Box.v2"),
                                QStringLiteral("finder:/home/u/Downloads/Never.pdf"), QStringLiteral("finder:/home/u/Work/Both.txt"),
                                QStringLiteral("finder:/home/u/Empty.txt")}));
    const Item &both = items[3];
    EXPECT_EQ(both.kind, QStringLiteral("tagged"));
    EXPECT_EQ(both.container, QStringLiteral("Work, Home"));
    EXPECT_EQ(both.modified, day.adding(-86400 * 20));
    EXPECT_EQ(both.title, QStringLiteral("Both"));
    EXPECT_EQ(items[1].kind, QStringLiteral("folder"));
    // A folder's name is shown whole, since ".v2" is not an extension there. Files such as
    // Both.txt lose theirs.
    EXPECT_EQ(items[1].title, QStringLiteral("Box.v2"));
    EXPECT_EQ(items[0].kind, QStringLiteral("recent"));
    EXPECT_EQ(items[0].modified, day.adding(-3600));
    EXPECT_EQ(items[0].container, QStringLiteral("Downloads"));
    // With no last use recorded, the modification date is taken instead.
    EXPECT_EQ(items[2].modified, day.adding(-86400 * 5));
    // A hit whose only tag name is empty counts as untagged.
    EXPECT_EQ(items[4].kind, QStringLiteral("recent"));
    // Without a usable tag the container is the name of the parent folder, here the last part of
    // /home/u.
    EXPECT_EQ(items[4].container, QStringLiteral("u"));
}

TEST(FinderConnector, FetchFindsTaggedAndRecentFilesInTheHomeFolder)
{
    Fixtures::HomeTree tree;
    tree.file(QStringLiteral("Work/Tagged.txt"), Fixtures::daysAgo(40));
    // The second tag is stored with a colour number after a line break. Only the name may show up
    // in the container.
    tree.tag(QStringLiteral("Work/Tagged.txt"), {QStringLiteral("Work"), QStringLiteral("Home\n6")});
    // Forgotten and Opened have the same age and no tags. The recorded use a day ago is what
    // brings Opened into the list and to its front, while Forgotten stays out.
    tree.file(QStringLiteral("Old/Forgotten.txt"), Fixtures::daysAgo(40));
    tree.file(QStringLiteral("Old/Opened.txt"), Fixtures::daysAgo(40));
    tree.used(QStringLiteral("Old/Opened.txt"), Fixtures::daysAgo(1));
    const QList<Item> items = TestLoop::awaitTask(FinderConnector().fetch());
    QStringList titles;
    for (const Item &item : items)
        titles << item.title + QLatin1Char('/') + item.kind + QLatin1Char('/') + item.container;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Opened/recent/Old"), QStringLiteral("Tagged/tagged/Work, Home")}));
}

TEST(FinderTags, ParsingStoredTags)
{
    // A stored tag is a name, optionally followed by a line break and a colour number. Where the
    // number is missing, empty or 0, a known colour name supplies it in any case: "rED" gives 6
    // and "Grey\n" gives 1. Text that is not a number gives 0 for "Work", and so does the third
    // line of "A\nB\n3", but 9 and -2 are passed on without a range check.
    const struct {
        const char *stored;
        const char *name;
        int color;
    } cases[] = {
        {"Work", "Work", 0},     {"Red", "Red", 6},         {"rED", "rED", 6},     {"Work\n6", "Work", 6},
        {"Red\n0", "Red", 6},    {"Work\n9", "Work", 9},    {"Grey\n", "Grey", 1}, {"Work\nx", "Work", 0},
        {"Work\n-2", "Work", -2}, {"", "", 0},              {"A\nB\n3", "A", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FinderTags::tag(QString::fromUtf8(c.stored)), (FinderTags::Tag{QString::fromUtf8(c.name), c.color})) << c.stored;
        EXPECT_EQ(FinderTags::name(QString::fromUtf8(c.stored)), QString::fromUtf8(c.name));
    }
}

TEST(FinderTags, AddingAndRemovingNames)
{
    const QStringList tags{QStringLiteral("Work"), QStringLiteral("Home")};
    // Line breaks would clash with the stored form, so they become a single space and the ends are
    // trimmed. A name already there in another case, or one that is blank, leaves the list
    // unchanged.
    EXPECT_EQ(FinderTags::adding(QStringLiteral("  Big\nPlan\r\n "), tags), tags + QStringList{QStringLiteral("Big Plan")});
    EXPECT_EQ(FinderTags::adding(QStringLiteral("work"), tags), tags);
    EXPECT_EQ(FinderTags::adding(QStringLiteral(" \n\t"), tags), tags);
    // Removing ignores case too, and an unknown name changes nothing.
    EXPECT_EQ(FinderTags::removing(QStringLiteral("HOME"), tags), QStringList{QStringLiteral("Work")});
    EXPECT_EQ(FinderTags::removing(QStringLiteral("Other"), tags), tags);
}

TEST(FinderTags, WrittenNamesReadBackWithTheirColours)
{
    Fixtures::HomeTree tree;
    const QString path = tree.file(QStringLiteral("a.txt"), Fixtures::daysAgo(1));
    EXPECT_TRUE(FinderTags::read(path).isEmpty());
    FinderTags::write(path, {QStringLiteral("Work"), QStringLiteral("Home")});
    EXPECT_EQ(FinderTags::read(path), (QList<FinderTags::Tag>{{QStringLiteral("Work"), 0}, {QStringLiteral("Home"), 0}}));
    const QList<Item> items = FinderConnector().read();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].container, QStringLiteral("Work, Home"));

    // The empty entry is skipped when reading. Red has no number stored and gets 6 from its name.
    tree.tag(QStringLiteral("a.txt"), {QStringLiteral("Work\n4"), QString(), QStringLiteral("Red")});
    EXPECT_EQ(FinderTags::read(path), (QList<FinderTags::Tag>{{QStringLiteral("Work"), 4}, {QStringLiteral("Red"), 6}}));
    FinderTags::write(path, {QStringLiteral("Work"), QStringLiteral("New")});
    // Writing takes names only, so it has to look up the colours already on the file: Work keeps
    // its 4, New starts at 0, and Red is gone because it was not in the new list.
    EXPECT_EQ(FinderTags::read(path), (QList<FinderTags::Tag>{{QStringLiteral("Work"), 4}, {QStringLiteral("New"), 0}}));

    try {
        FinderTags::write(tree.path(QStringLiteral("gone.txt")), {QStringLiteral("Work")});
        ADD_FAILURE() << "no failure";
    } catch (const ReadError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The file isn't there any more."));
    }
}

TEST(FinderTags, FallsBackToTheDesktopTagAttribute)
{
    Fixtures::HomeTree tree;
    const QString path = tree.file(QStringLiteral("b.txt"), Fixtures::daysAgo(1));
    // The desktop attribute is a plain list separated by commas. The length of 11 covers
    // "red,Project" without its closing NUL, which would otherwise become part of the last name.
    ASSERT_EQ(setxattr(QFile::encodeName(path).constData(), MetadataIndex::desktopTagAttribute, "red,Project", 11, 0), 0);
    EXPECT_EQ(FinderTags::read(path), (QList<FinderTags::Tag>{{QStringLiteral("red"), 6}, {QStringLiteral("Project"), 0}}));
    // An attribute of the Finder kind that cannot be parsed must not hide the desktop tags, so
    // both are still found.
    ASSERT_EQ(setxattr(QFile::encodeName(path).constData(), MetadataIndex::tagAttribute, "garbage", 7, 0), 0);
    EXPECT_EQ(FinderTags::read(path).size(), 2);
}
} // namespace QUILLORY_UNITY_ID
