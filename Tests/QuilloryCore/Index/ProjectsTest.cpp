/*
 * Holds the rules by which a project recognises pages, builds members, suggests items and reads
 * browser tabs to literal inputs and results. Page keys are the base of much of it: two addresses
 * with one key count as the same page, and suggestions and reasons lean on that same idea. The
 * cases are built from plain values, with item() filling in what a test does not care about, so no
 * index or file is opened and the tests can run in any order.
 */
#include "Index/Projects.h"

#include "Fixtures/ItemFactory.h"
#include "Model/Item.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using ItemFactory::ids;

namespace {

// Defaults describe an ordinary document with no folder and no address. A test passes kind only to
// get an item that suggestions must leave out, such as "locked".
Item item(const QString &id, const QString &title, const QString &container = {},
          std::optional<QString> url = std::nullopt, const QString &kind = QStringLiteral("doc"))
{
    return Item{.id = id, .source = Source::safari, .title = title, .container = container, .url = url, .kind = kind};
}

} // namespace

TEST(ProjectsTest, PageKeys)
{
    struct Case {
        const char *url;
        const char *key;
    } cases[] = {
        {"HTTPS://WWW.Example.COM/Path/?utm_source=x&id=3&UTM_Medium=y#top", "https://example.com/Path/?id=3"},
        {"https://example.com/Path?utm_source=a&utm_campaign=b", "https://example.com/Path"},
        {"https://example.com/a?", "https://example.com/a"},
        {"https://example.com/a//", "https://example.com/a/"},
        {"https://example.com/", "https://example.com"},
        {"http://shop.www.example.com/x", "http://shop.example.com/x"},
        {"https://user:Pw@Example.com:8080/P?Q=V", "https://user:Pw@example.com:8080/P?Q=V"},
        {" \t\u00A0https://example.com/a/ ", "https://example.com/a"},
        {"https://example.com/a%20b?q=%2F", "https://example.com/a%20b?q=%2F"},
        {"https://example.com/?%75tm_x=1&a=1", "https://example.com/?a=1"},
        {"mailto:Someone@Example.com", "mailto:Someone@Example.com"},
        {" not a url", " not a url"},
        {"https://exa mple.com", "https://exa mple.com"},
        {"https://example.com/%zz", "https://example.com/%zz"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Projects::key(QString::fromUtf8(c.url)), QString::fromUtf8(c.key)) << c.url;

    EXPECT_TRUE(Projects::sameURL("http://www.Example.com/doc/#part", "HTTP://example.com/doc?utm_SOURCE=feed"));
    EXPECT_FALSE(Projects::sameURL("https://example.com/Doc", "https://example.com/doc"));
    EXPECT_FALSE(Projects::sameURL("https://example.com/doc?id=1", "https://example.com/doc?id=2"));
}

TEST(ProjectsTest, HostsAndLinkAndFileMembers)
{
    EXPECT_EQ(Projects::host("https://www.Example.COM/x"), "Example.COM");
    EXPECT_EQ(Projects::host("word"), "word");
    EXPECT_EQ(Projects::host("file:///tmp/x"), "file:///tmp/x");

    const Member link = Member::link("project:P", "https://www.example.com/a#b", "", "You");
    EXPECT_EQ(link.item, "link:https://www.example.com/a#b");
    EXPECT_EQ(link.title, "example.com");
    EXPECT_EQ(link.source, "safari");
    EXPECT_EQ(link.url, "https://www.example.com/a#b");
    EXPECT_EQ(Member::link("p", "word", "", "You").title, "word");
    EXPECT_EQ(Member::link("p", "https://a.com", " ", "You").title, " ");

    // The source follows from the extension, compared without regard to case, so ".MD" gives
    // textedit. A name with no extension falls back to preview.
    struct Case {
        const char *path;
        const char *title;
        const char *source;
    } cases[] = {
        {"/Users/me/Report.PDF", "Report.PDF", "preview"},
        {"/Users/me/notes.MD", "notes.MD", "textedit"},
        {"/Users/me/Budget.numbers", "Budget.numbers", "numbers"},
        {"/Users/me/Talk.key", "Talk.key", "keynote"},
        {"/Users/me/Letter.pages", "Letter.pages", "pages"},
        {"/Users/me/README", "README", "preview"},
    };
    for (const Case &c : cases) {
        const Member file = Member::file("project:P", c.path, "Claude");
        EXPECT_EQ(file.title, c.title);
        EXPECT_EQ(file.source, c.source) << c.path;
        EXPECT_EQ(file.item, QStringLiteral("file:") + c.path);
        EXPECT_EQ(file.url, c.path);
        EXPECT_EQ(file.by, "Claude");
    }
}

TEST(ProjectsTest, IdsAndMirrorKeys)
{
    const QString id = Projects::newID();
    EXPECT_TRUE(id.startsWith("project:"));
    // Eight characters for "project:" and 36 for a UUID written with its hyphens but without
    // braces.
    EXPECT_EQ(id.size(), 8 + 36);
    // Raising everything to upper case and putting the prefix back changes nothing, which proves
    // that the part after the prefix holds no lower-case letters.
    EXPECT_EQ(id, id.toUpper().replace("PROJECT:", "project:"));
    EXPECT_NE(id, Projects::newID());
    EXPECT_EQ(Projects::mirrorKey("project:A"), "mirror.project:A");
}

TEST(ProjectsTest, SuggestionsMatchWholeWordsAndOnePerPage)
{
    const QList<Member> members = {Member::link("p", "https://www.example.com/page/", "Page", "You"),
                                   Member{"p", "notes:in", "notes", "In", std::nullopt, Date{}, "You"}};
    // "Party", "art2" and "日本art" fail because a letter or digit of any script touching the word
    // makes it part of a longer one; punctuation does not. "e" matches through its folder and "f"
    // only through the member's page. "g" has the word in its title but shares its page with "f",
    // which came first. "h" has it only in the address, which is not searched.
    const QList<Item> candidates = {
        item("a", "Party"),
        item("b", "art2"),
        item("c", "Art, sketches"),
        item("d", "the art."),
        item("notes:in", "art member"),
        item("skipped", "art skipped"),
        item("locked", "art locked", {}, std::nullopt, "locked"),
        item("e", "Nothing", "Art folder"),
        item("f", "Same page", {}, "https://example.com/page#x"),
        item("g", "Art again", {}, "https://EXAMPLE.com/page/"),
        item("h", "Elsewhere", {}, "https://other.com/art"),
        item("i", "日本art"),
    };
    EXPECT_EQ(ids(Projects::suggestions(" art ", members, {"skipped"}, candidates, 10)),
              (QStringList{"c", "d", "e", "f"}));
    // The limit keeps the first matches in the order of the candidates.
    EXPECT_EQ(ids(Projects::suggestions("art", members, {}, candidates, 2)), (QStringList{"c", "d"}));
    // Item "f" would still match by its page, so an empty result shows that a two-letter name
    // stops suggestions altogether. The next line shows that spaces are trimmed before the length
    // is judged.
    EXPECT_TRUE(Projects::suggestions("ar", members, {}, candidates, 10).isEmpty());
    EXPECT_TRUE(Projects::suggestions("  ar \n", members, {}, candidates, 10).isEmpty());

    // Names are matched as literal text: the dot must not match the "x" in "v1x0", and a name that
    // ends in a plus sign must still end at a word's edge.
    const QList<Item> special = {item("x", "C++ (draft) v1.0"), item("y", "C (draft) v1x0")};
    EXPECT_EQ(ids(Projects::suggestions("(draft) v1.0", {}, {}, special, 10)), QStringList{"x"});
    EXPECT_EQ(ids(Projects::suggestions("C++", {}, {}, special, 10)), QStringList{"x"});
}

TEST(ProjectsTest, Reasons)
{
    const QList<Member> members = {Member::link("p", "https://example.com/page", "", "You")};
    // All three items have the name in their title, so the answers show the order of preference:
    // same page first, then the folder, then the title.
    EXPECT_EQ(Projects::reason(item("a", "Kyoto", "Trips", "https://www.example.com/page/"), "Kyoto", members),
              "Same page");
    EXPECT_EQ(Projects::reason(item("a", "Kyoto", "My KYOTO trip"), "kyoto", members), "In “My KYOTO trip”");
    EXPECT_EQ(Projects::reason(item("a", "Kyoto", "Trips"), "Kyoto", members), "Title says Kyoto");
}

TEST(ProjectsTest, ParsesTabs)
{
    // The record separator stands between tabs, the unit separator between a tab's title and its
    // address.
    const QChar rs(0x1E), us(0x1F);
    const QString text = QStringList{
        QStringLiteral(" News ") + us + QStringLiteral(" https://news.example.com \n"),
        QStringLiteral("no separator"),
        QStringLiteral("Local") + us + QStringLiteral("file:///tmp/x"),
        QStringLiteral("Blank") + us + QStringLiteral("about:blank"),
        QStringLiteral("Upper") + us + QStringLiteral("HTTP://example.com"),
        QStringLiteral("Empty") + us,
        QStringLiteral("A") + us + QStringLiteral("B") + us + QStringLiteral("https://c.com"),
        QString(),
        us + QStringLiteral("http://untitled.com"),
    }.join(rs);
    const QList<Projects::Tab> tabs = Projects::parseTabs(text);
    EXPECT_EQ(tabs, (QList<Projects::Tab>{{"News", "https://news.example.com"}, {"", "http://untitled.com"}}));
}
} // namespace QUILLORY_UNITY_ID
