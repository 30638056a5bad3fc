/*
 * Checks how contact handles are brought to a comparable form and how a list of items loses the
 * Finder entries that repeat an item of another source. Handles::key reduces one handle and keys
 * gathers the results in a set, while email, phone and any pick a usable address or number out of
 * a text. droppingFinderCopies matches items by their url.
 */
#include "Model/Handles.h"
#include "Model/Item.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(HandlesTest, Key)
{
    // A handle with an @ is lower-cased and otherwise kept, leading space included. Any other is
    // cut to its ASCII digits, at most the last ten: +1 (555) 123-4567 has eleven, loses the 1 and
    // so matches the form without a country code.
    const struct {
        QString handle;
        QString key;
    } cases[] = {
        {"+1 (555) 123-4567", "5551234567"},
        {"(555) 123-4567", "5551234567"},
        {"+44 20 7946 0958", "2079460958"},
        {"+44 20 7946 09581", "0794609581"},
        {"555-1234", "5551234"},
        {"Sam.Lee@Example.COM", "sam.lee@example.com"},
        {" sam@example.com", " sam@example.com"},
        {"no digits here", ""},
        {"٥٥٥١٢٣٤", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Handles::key(c.handle), c.key) << c.handle.toStdString();

    // Both phone forms share one key and the handles with an empty key are left out, so five
    // handles give two keys.
    EXPECT_EQ(Handles::keys({"+1 555 123 4567", "5551234567", "A@b.c", "none", ""}),
              (QSet<QString>{"5551234567", "a@b.c"}));
    EXPECT_TRUE(Handles::keys({"none", "-"}).isEmpty());
}

TEST(HandlesTest, EmailPhoneAndAny)
{
    // Unlike key, these trim the text, and phone keeps the country code and a leading plus. Four
    // digits are too few for a phone number, five are enough.
    const struct {
        QString text;
        std::optional<QString> email, phone, any;
    } cases[] = {
        {"  Sam@Example.com \n", QString("sam@example.com"), std::nullopt, QString("sam@example.com")},
        {"@a", std::nullopt, std::nullopt, std::nullopt},
        {"ab@", QString("ab@"), std::nullopt, QString("ab@")},
        {"+1 (555) 123-4567", std::nullopt, QString("+15551234567"), QString("+15551234567")},
        {"1 (555) 123-4567", std::nullopt, QString("15551234567"), QString("15551234567")},
        {" +44 20 7946 0958 ", std::nullopt, QString("+442079460958"), QString("+442079460958")},
        {"1234", std::nullopt, std::nullopt, std::nullopt},
        {"12345", std::nullopt, QString("12345"), QString("12345")},
        {"call 12345", std::nullopt, QString("12345"), QString("12345")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Handles::email(c.text), c.email) << c.text.toStdString();
        EXPECT_EQ(Handles::phone(c.text), c.phone) << c.text.toStdString();
        EXPECT_EQ(Handles::any(c.text), c.any) << c.text.toStdString();
    }
}

TEST(HandlesTest, DroppingFinderCopies)
{
    const auto item = [](const char *id, Source source, std::optional<QString> url) {
        return Item{.id = id, .source = source, .url = url};
    };
    const Item finderL = item("finder:1", Source::finder, QString("/d/L.pages"));
    const Item pagesL = item("pages:1", Source::pages, QString("/d/L.pages"));
    const Item finderM = item("finder:2", Source::finder, QString("/d/M.txt"));
    const Item finderNone = item("finder:3", Source::finder, std::nullopt);
    const Item notesNone = item("notes:1", Source::notes, std::nullopt);

    // A Finder item goes when an item of another source has the same url, whether that one stands
    // before or after it, and the rest keep their order. Two items without a url do not match, so
    // finderNone stays beside notesNone.
    const struct {
        QList<Item> in, out;
    } cases[] = {
        {{}, {}},
        {{finderL, pagesL, finderM}, {pagesL, finderM}},
        {{pagesL, finderL}, {pagesL}},
        {{finderNone, notesNone, finderL}, {finderNone, notesNone, finderL}},
        {{pagesL, notesNone}, {pagesL, notesNone}},
        // Two Finder items with one link are not copies of each other.
        {{finderL, finderL}, {finderL, finderL}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(droppingFinderCopies(c.in), c.out);

    // Items standing behind the list drop their Finder copies from it and are never listed;
    // a Finder item behind it drops nothing.
    EXPECT_EQ(droppingFinderCopies({finderL, finderM, notesNone}, {pagesL}), (QList<Item>{finderM, notesNone}));
    EXPECT_EQ(droppingFinderCopies({finderL, finderM}, {finderM}), (QList<Item>{finderL, finderM}));
}
} // namespace QUILLORY_UNITY_ID
