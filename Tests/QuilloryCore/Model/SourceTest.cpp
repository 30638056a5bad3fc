/*
 * Checks the fixed catalogue of sources and shelves: their stored texts, lookup by text, JSON
 * value or bundle identifier, and the properties given to each source. Lookups answer with an
 * empty optional when nothing matches exactly. Several tests walk allCases(), so its order is part
 * of what is checked, and a new source means changing the counts and lists here.
 */
#include "Model/Source.h"

#include <gtest/gtest.h>

#include <QSet>

namespace QUILLORY_UNITY_ID {

TEST(SourceTest, KeysKeepTheirOrderAndText)
{
    // These texts are what fromRaw() and fromJson() read back, so renaming one would make values
    // written earlier unreadable.
    const QStringList keys{
        "calendar", "reminders", "contacts", "notes", "stickies", "textedit", "pages", "numbers",
        "keynote", "preview", "safari", "messages", "mail", "calls", "photos", "books", "voicememos",
        "podcasts", "freeform", "icloud", "finder", "chrome", "edge", "firefox", "word", "excel",
        "powerpoint", "googledrive", "onedrive", "dropbox",
    };
    const QList<Source> &all = SourceInfo::allCases();
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(all.size(), 30);
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rawValue(all[i]), keys[i]);
        EXPECT_EQ(SourceInfo::fromRaw(keys[i]), all[i]);
        EXPECT_EQ(SourceInfo::fromJson(toJson(all[i])), all[i]);
        // A source hashes like its text under the same seed; 7 is merely a seed other than zero.
        EXPECT_EQ(qHash(all[i], 7), qHash(keys[i], 7));
    }
    EXPECT_EQ(all.first(), Source::calendar);
    EXPECT_EQ(all.last(), Source::dropbox);
}

TEST(SourceTest, MakingFromTextIsExact)
{
    // Neither case nor surrounding spaces are forgiven, so callers have to clean their text first.
    const struct {
        QString text;
        std::optional<Source> source;
    } cases[] = {
        {"calendar", Source::calendar},
        {"Calendar", std::nullopt},
        {" calendar", std::nullopt},
        {"calendar ", std::nullopt},
        {"", std::nullopt},
        {"googledrive", Source::googledrive},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SourceInfo::fromRaw(c.text), c.source) << c.text.toStdString();
    EXPECT_EQ(SourceInfo::fromJson(QJsonValue(3)), std::nullopt);
    EXPECT_EQ(SourceInfo::fromJson(QJsonValue("Mail")), std::nullopt);
}

TEST(SourceTest, OfFindsTheSourceByExactBundleIdentifier)
{
    // The second identifier begins with the whole of the first yet belongs to another source, so
    // matching by prefix would give the wrong answer. Case counts too, as the two spellings of
    // iCal show.
    const struct {
        QString bundleID;
        std::optional<Source> source;
    } cases[] = {
        {"com.apple.finder", Source::finder},
        {"com.apple.finder.Open-iCloudDrive", Source::icloud},
        {"com.apple.iCal", Source::calendar},
        {"com.apple.ical", std::nullopt},
        {"com.microsoft.Powerpoint", Source::powerpoint},
        {"com.apple.journal", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SourceInfo::of(c.bundleID), c.source) << c.bundleID.toStdString();
}

TEST(SourceTest, CatalogueValues)
{
    // The singular is for exactly 1; zero and negative counts take the plural.
    EXPECT_EQ(noun(Source::contacts, 1), "person");
    EXPECT_EQ(noun(Source::contacts, 0), "people");
    EXPECT_EQ(noun(Source::contacts, 2), "people");
    EXPECT_EQ(noun(Source::contacts, -1), "people");
    EXPECT_EQ(appName(Source::calls), "Phone");
    EXPECT_EQ(bundleID(Source::books), "com.apple.iBooksX");
    EXPECT_EQ(blurb(Source::textedit), "TextEdit's iCloud folder");
    EXPECT_EQ(ask(Source::notes), Ask::automation);
    EXPECT_EQ(ask(Source::freeform), Ask::shortcut);
    EXPECT_EQ(shelf(Source::edge), Shelf::more);
    EXPECT_EQ(markSymbol(Source::podcasts), "dot.radiowaves.left.and.right");
    EXPECT_EQ(markHex(Source::icloud), "#3E9BF7");

    // Both lists are filled in allCases() order, so the expected lists must follow that order as
    // well.
    QList<Source> notNeeding;
    QList<Source> darkInk;
    for (Source source : SourceInfo::allCases()) {
        if (!needsItsApp(source))
            notNeeding.append(source);
        if (markInkIsDark(source))
            darkInk.append(source);
        EXPECT_FALSE(appName(source).isEmpty());
        // A colour is "#" and six more characters, seven in all.
        EXPECT_TRUE(markHex(source).startsWith('#') && markHex(source).size() == 7);
    }
    EXPECT_EQ(notNeeding, (QList<Source>{Source::word, Source::excel, Source::powerpoint}));
    EXPECT_EQ(darkInk, (QList<Source>{Source::notes, Source::stickies, Source::preview}));
}

TEST(SourceTest, PageListsCoverAllButCalendarAndContacts)
{
    // The sizes 18, 3 and 8 add up to 29 but cover 28 sources, because messages is in both the
    // stream and the inbox. The two left over from 30 are calendar and contacts.
    EXPECT_EQ(SourceInfo::stream().size(), 18);
    EXPECT_EQ(SourceInfo::inbox(), (QList<Source>{Source::messages, Source::mail, Source::calls}));
    EXPECT_EQ(SourceInfo::saves().size(), 8);
    QSet<Source> covered;
    // Taking these addresses works because the functions return references to lists that outlive
    // the call.
    for (const auto *list : {&SourceInfo::stream(), &SourceInfo::inbox(), &SourceInfo::saves()})
        covered.unite(QSet<Source>(list->begin(), list->end()));
    EXPECT_EQ(covered.size(), 28);
    EXPECT_FALSE(covered.contains(Source::calendar));
    EXPECT_FALSE(covered.contains(Source::contacts));
    EXPECT_TRUE(SourceInfo::stream().contains(Source::messages));
}

TEST(SourceTest, ShelvesAreMadeFromTheirExactTitle)
{
    // A shelf's raw value is its full title, so rewording a title also changes what fromRaw()
    // accepts.
    EXPECT_EQ(ShelfInfo::fromRaw("Talk"), Shelf::talk);
    EXPECT_EQ(ShelfInfo::fromRaw("talk"), std::nullopt);
    EXPECT_EQ(ShelfInfo::fromRaw("Google, Microsoft and more"), Shelf::more);
    EXPECT_EQ(ShelfInfo::allCases().size(), 5);
    EXPECT_EQ(rawValue(ShelfInfo::allCases()[1]), "Write and make");
}
} // namespace QUILLORY_UNITY_ID
