#include "Index/TextMatch.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace QUILLORY_UNITY_ID {

namespace {

struct Case {
    const char *text;
    const char *needle;
    bool found;
};

} // namespace

TEST(TextMatchTest, FindsTheNeedleWithAsciiCaseFolded)
{
    const Case cases[] = {
        {"Budget review", "", true},
        {"Budget review", "budget", true},
        {"Budget review", "REVIEW", true},
        {"Budget review", "get rev", true},
        {"Budget review", "reviews", false},
        {"", "a", false},
        {"Crème brûlée", "crème", true},
        {"Crème brûlée", "CRÈME", false},   // only ASCII letters fold
        {"CRÈME", "crème", false},
        {"50% off", "0%", true},
        {"a_b", "a%b", false},
        {"path\\to", "\\t", true},
        {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXy", "xy", true},  // the capital only, then the tail
        {"xxXXxxXXxxXXxy", "xxy", true},
        {"xXxXxXxX", "xxxxy", false},
        {"ab", "abc", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextMatch::Needle(c.needle).foundIn(c.text), c.found) << c.text << " / " << c.needle;
}

// The search fallback used LIKE '%text%' before; it must find exactly what LIKE finds. Both
// are run by SQLite itself over generated texts mixing letters of both cases, accented letters,
// and the characters that are special to LIKE.
TEST(TextMatchTest, AgreesWithLikeInSqlite)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(TextMatch::install(db), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT contains_text(?2, ?1, NULL), "
                                 "?1 LIKE '%' || replace(replace(replace(?2, '\\', '\\\\'), '%', '\\%'), '_', '\\_') || '%' "
                                 "ESCAPE '\\'",
                                 -1, &statement, nullptr),
              SQLITE_OK);

    const std::vector<std::string> pieces = {"a", "A", "b", "B", "z", "Z", "é", "É", "ß", "%", "_", "\\", " ", "1"};
    std::mt19937 random(11);
    auto text = [&](int longest) {
        std::string made;
        for (int n = std::uniform_int_distribution<int>(0, longest)(random); n > 0; --n)
            made += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
        return made;
    };
    int found = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string haystack = text(12);
        const std::string needle = text(3);
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, haystack.data(), int(haystack.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, needle.data(), int(needle.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        const int ours = sqlite3_column_int(statement, 0);
        ASSERT_EQ(ours, sqlite3_column_int(statement, 1)) << haystack << " / " << needle;
        found += ours;
    }
    // Both outcomes occur often enough for the agreement to mean something.
    EXPECT_GT(found, 2000);
    EXPECT_LT(found, 18000);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
} // namespace QUILLORY_UNITY_ID
