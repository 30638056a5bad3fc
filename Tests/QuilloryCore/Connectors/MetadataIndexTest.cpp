/*
 * Checks the file index: its query language, its search over the home tree and the tags kept on
 * files. A query string is parsed and then matched against names, types, dates and tags of the
 * files a HomeTree lays out, and search() gives back entries newest first, cut to a limit. The
 * tests set the dates of files days apart so that this order is certain where they compare it.
 * Tags are also read and written directly through the attribute that stores them.
 */
#include "Fixtures/HomeTree.h"

#include "MetadataIndex.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Keeps the order of the entries, since the callers check the sorting as well as the matches.
QStringList names(const QList<MetadataIndex::Entry> &entries)
{
    QStringList result;
    for (const MetadataIndex::Entry &entry : entries)
        result << entry.name;
    return result;
}

} // namespace

TEST(MetadataIndex, QueryLanguage)
{
    // The refused queries each break one rule: an empty query, a comparison without a value, an
    // open quote, an unknown attribute, an operator with nothing after it, text left over at the
    // end, a time offset that is no number, "<" on text, and a suffix other than those accepted.
    const struct {
        const char *query;
        bool valid;
    } cases[] = {
        {"kMDItemFSName == \"*\"", true},
        {"kMDItemContentType == \"com.apple.iwork.pages.*\"", true},
        {"kMDItemContentType == \"a.*\" || kMDItemContentType == \"b.*\"", true},
        {"kMDItemContentModificationDate >= $time.today(-60) && kMDItemContentType != \"public.folder\"", true},
        {"kMDItemLastUsedDate >= $time.today(-14) && kMDItemContentType != \"public.folder\"", true},
        {"kMDItemUserTags == \"*\"", true},
        {"(kMDItemFSName == \"a*\"c || !(kMDItemFSName == \"b\")) && kMDItemFSContentChangeDate < $time.now(3600)", true},
        {"", false},
        {"kMDItemFSName ==", false},
        {"kMDItemFSName == \"unterminated", false},
        {"kMDItemNoSuchThing == \"x\"", false},
        {"kMDItemFSName == \"x\" &&", false},
        {"kMDItemFSName == \"x\" garbage", false},
        {"kMDItemContentModificationDate >= $time.today(-x)", false},
        {"kMDItemFSName < \"x\"", false},
        {"kMDItemFSName == \"x\"q", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MetadataIndex::isValid(QString::fromUtf8(c.query)), c.valid) << c.query;
}

TEST(MetadataIndex, DeepNestingDoesNotParse)
{
    const QString comparison = QStringLiteral("kMDItemFSName == \"a\"");
    // brackets(2) gives ((kMDItemFSName == "a")).
    const auto brackets = [&](int depth) { return QString(depth, QLatin1Char('(')) + comparison + QString(depth, QLatin1Char(')')); };
    EXPECT_TRUE(MetadataIndex::isValid(brackets(256)));
    // Negations nest like brackets, so they need a limit of their own kind. The test asks that 256
    // levels pass and 200,000 fail, and leaves the exact limit open.
    EXPECT_TRUE(MetadataIndex::isValid(QString(256, QLatin1Char('!')) + comparison));
    // Far deeper than the stack would allow.
    EXPECT_FALSE(MetadataIndex::isValid(brackets(200000)));
    EXPECT_FALSE(MetadataIndex::isValid(QString(200000, QLatin1Char('!')) + comparison));
}

TEST(MetadataIndex, SearchMatchesTypesNamesDatesAndTags)
{
    Fixtures::HomeTree tree;
    tree.file(QStringLiteral("Documents/Plan.pages"), Fixtures::daysAgo(1));
    tree.file(QStringLiteral("Documents/Old.docx"), Fixtures::daysAgo(400));
    tree.file(QStringLiteral("Documents/Sheet.xls"), Fixtures::daysAgo(2));
    tree.file(QStringLiteral("Documents/Notes.txt"), Fixtures::daysAgo(3));
    tree.file(QStringLiteral(".hidden/Secret.pages"), Fixtures::daysAgo(1));
    tree.file(QStringLiteral("Work/Tagged.txt"), Fixtures::daysAgo(5));
    // A stored tag is a name, a line feed and a number. Queries see the name alone: "home"c
    // matches "Home" whatever its case, while "4" matches nothing, yet the entry's tags keep the
    // full "Work\n4".
    tree.tag(QStringLiteral("Work/Tagged.txt"), {QStringLiteral("Work\n4"), QStringLiteral("Home")});
    const auto find = [](const char *query, int limit = 100) {
        return names(MetadataIndex::search(QString::fromUtf8(query), std::nullopt, limit));
    };

    EXPECT_EQ(find("kMDItemContentType == \"com.apple.iwork.pages.*\""), QStringList{QStringLiteral("Plan.pages")});
    // Sheet.xls is 2 days old and Old.docx 400, so the order follows the date and not the order of
    // the terms.
    EXPECT_EQ(find("kMDItemContentType == \"org.openxmlformats.wordprocessingml.*\" || kMDItemContentType == \"com.microsoft.excel.*\""),
              (QStringList{QStringLiteral("Sheet.xls"), QStringLiteral("Old.docx")}));
    // Tagged.txt, 5 days old, lies outside the four days. Secret.pages is recent enough but sits
    // in a hidden folder.
    EXPECT_EQ(find("kMDItemContentModificationDate >= $time.today(-4) && kMDItemContentType != \"public.folder\""),
              (QStringList{QStringLiteral("Plan.pages"), QStringLiteral("Sheet.xls"), QStringLiteral("Notes.txt")}));
    EXPECT_EQ(find("kMDItemUserTags == \"*\""), QStringList{QStringLiteral("Tagged.txt")});
    EXPECT_EQ(find("kMDItemUserTags == \"home\"c"), QStringList{QStringLiteral("Tagged.txt")});
    EXPECT_TRUE(find("kMDItemUserTags == \"4\"").isEmpty());
    EXPECT_EQ(find("kMDItemFSName == \"*.pages\" || kMDItemFSName == \"Work\""),
              (QStringList{QStringLiteral("Work"), QStringLiteral("Plan.pages")}));
    // Hidden folders are listed but not entered.
    EXPECT_EQ(find("kMDItemFSName == \".*\""), QStringList{QStringLiteral(".hidden")});
    // Newest first before the limit.
    EXPECT_EQ(find("kMDItemContentType != \"public.folder\"", 2), (QStringList{QStringLiteral("Plan.pages"), QStringLiteral("Sheet.xls")}));
    // A query that does not parse finds nothing and raises no error, so isValid() is the way to
    // tell the two apart.
    EXPECT_TRUE(find("kMDItemFSName == ").isEmpty());

    const QList<MetadataIndex::Entry> tagged = MetadataIndex::search(QStringLiteral("kMDItemUserTags == \"*\""), std::nullopt, 10);
    ASSERT_EQ(tagged.size(), 1);
    EXPECT_EQ(tagged[0].tags, (QStringList{QStringLiteral("Work\n4"), QStringLiteral("Home")}));
    EXPECT_EQ(tagged[0].contentType, QStringLiteral("public.plain-text"));
    EXPECT_FALSE(tagged[0].kind.isEmpty());
}

TEST(MetadataIndex, ScopesAndLastUsedDates)
{
    Fixtures::HomeTree tree;
    tree.file(QStringLiteral("A/used.txt"), Fixtures::daysAgo(100));
    tree.file(QStringLiteral("A/opened.txt"), Fixtures::daysAgo(100));
    tree.file(QStringLiteral("B/old.txt"), Fixtures::daysAgo(100));
    // The files were modified 100 days ago, so only a last use can bring them into the 14 days. It
    // may come from a recorded use or from the file's access time.
    tree.used(QStringLiteral("A/used.txt"), Fixtures::daysAgo(2));
    tree.accessed(QStringLiteral("A/opened.txt"), Fixtures::daysAgo(3));
    const QString recent = QStringLiteral("kMDItemLastUsedDate >= $time.today(-14) && kMDItemContentType != \"public.folder\"");
    // used.txt was used a day later than opened.txt and still comes second: the date a query tests
    // is not the date the result is sorted by.
    EXPECT_EQ(names(MetadataIndex::search(recent, std::nullopt, 10)), (QStringList{QStringLiteral("opened.txt"), QStringLiteral("used.txt")}));
    EXPECT_EQ(names(MetadataIndex::search(QStringLiteral("kMDItemFSName == \"*.txt\""), QStringList{tree.path(QStringLiteral("B"))}, 10)),
              QStringList{QStringLiteral("old.txt")});
}

TEST(MetadataIndex, TagAttributeRoundTripKeepsStoredColours)
{
    Fixtures::HomeTree tree;
    const QString path = tree.file(QStringLiteral("f.txt"), Fixtures::daysAgo(1));
    EXPECT_EQ(MetadataIndex::tagAttributeBytes(path), std::nullopt);
    EXPECT_TRUE(MetadataIndex::tagNames(path).isEmpty());
    tree.tag(QStringLiteral("f.txt"), {QStringLiteral("Red\n6"), QStringLiteral("Work")});
    // Replaces the whole list but takes over stored entries by name: "Red" keeps its "\n6", "Work"
    // disappears, and "Home" is new and has no number.
    MetadataIndex::setTagNames(path, {QStringLiteral("Red"), QStringLiteral("Home")});
    const auto bytes = MetadataIndex::tagAttributeBytes(path);
    ASSERT_TRUE(bytes);
    // "bplist00" opens a binary property list, the form in which the tags are stored.
    EXPECT_TRUE(bytes->startsWith("bplist00"));
    EXPECT_EQ(MetadataIndex::parseTagList(*bytes), (QStringList{QStringLiteral("Red\n6"), QStringLiteral("Home")}));
    EXPECT_EQ(MetadataIndex::tagNames(path), (QStringList{QStringLiteral("Red"), QStringLiteral("Home")}));
    // Bytes that are no property list give no value, which differs from an empty list of tags.
    EXPECT_EQ(MetadataIndex::parseTagList("not a plist"), std::nullopt);
}
} // namespace QUILLORY_UNITY_ID
