#include "Index/FoldedMatch.h"

#include "Index/Projects.h"
#include "Model/Item.h"

#include <QString>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace QUILLORY_UNITY_ID {

namespace {

// contains_folded run by SQLite over up to two columns; -1 when the statement fails.
class Folded {
public:
    Folded()
    {
        EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        EXPECT_EQ(FoldedMatch::install(db), SQLITE_OK);
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT contains_folded(?1, ?2, ?3)", -1, &statement, nullptr), SQLITE_OK);
    }
    ~Folded()
    {
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    int operator()(const std::string &needle, const char *first, const char *second = nullptr)
    {
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, needle.data(), int(needle.size()), SQLITE_TRANSIENT);
        first ? sqlite3_bind_text(statement, 2, first, -1, SQLITE_TRANSIENT) : sqlite3_bind_null(statement, 2);
        second ? sqlite3_bind_text(statement, 3, second, -1, SQLITE_TRANSIENT) : sqlite3_bind_null(statement, 3);
        if (sqlite3_step(statement) != SQLITE_ROW)
            return -1;
        return sqlite3_column_int(statement, 0);
    }

private:
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
};

} // namespace

TEST(FoldedMatchTest, FindsTheNeedleWithCasesFoldedInEveryScript)
{
    const struct {
        const char *needle;
        const char *first;
        const char *second;
        int found;
    } cases[] = {
        {"kitchen", "Kitchen plans", nullptr, 1},
        {"KITCHEN", "the kitchen", nullptr, 1},
        {"kitchen", "kitchens", nullptr, 1},  // a part of a word: the whole-word test comes later
        {"kitchen", "Kitchenette", nullptr, 1},
        {"kitchen", "kitche n", nullptr, 0},
        {"küche", "KÜCHE", nullptr, 1},
        {"ΣΟΦΙΑ", "σοφια", nullptr, 1},
        {"kitchen", "\u212Aitchen", nullptr, 1},  // KELVIN SIGN folds onto k
        {"kitchen", nullptr, "In Kitchen", 1},  // the second column counts; NULL holds nothing
        {"kitchen", nullptr, nullptr, 0},
        {"kitchen", "", "", 0},
    };
    Folded folded;
    for (const auto &c : cases)
        EXPECT_EQ(folded(c.needle, c.first, c.second), c.found) << c.needle << " / " << (c.first ? c.first : "NULL");
}

// The scan keeps every item the whole-word test would offer: over generated titles mixing cases,
// scripts and letters that fold onto others, half of them holding the name spelt in other cases,
// no title the project's word matches is left out.
TEST(FoldedMatchTest, KeepsEveryTitleTheWholeWordMatches)
{
    // Letters that are one another's cases, and a space.
    const std::vector<std::vector<std::string>> kinds = {
        {"k", "K", "\u212A"}, {"s", "S", "\u017F"}, {"ü", "Ü"}, {"σ", "ς", "Σ"}, {" "}};
    std::mt19937 random(7);
    const auto pick = [&random](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    const auto spell = [&](const std::vector<size_t> &word) {
        std::string made;
        for (size_t kind : word)
            made += kinds[kind][pick(kinds[kind].size())];
        return made;
    };
    const auto noise = [&] {
        std::vector<size_t> word(pick(4));
        for (size_t &kind : word)
            kind = pick(kinds.size());
        return spell(word);
    };
    Folded folded;
    int offered = 0;
    for (int i = 0; i < 4000; ++i) {
        // Three letters, perhaps with a space inside.
        const std::vector<size_t> name{pick(4), pick(kinds.size()), pick(4)};
        const std::string title = noise() + (i % 2 ? spell(name) : noise()) + noise();
        const std::string typed = spell(name);
        const Item candidate{.id = QStringLiteral("notes:1"), .source = Source::notes, .title = QString::fromStdString(title)};
        if (Projects::suggestions(QString::fromStdString(typed), {}, {}, {candidate}, 1).isEmpty())
            continue;
        ++offered;
        ASSERT_EQ(folded(typed, title.c_str()), 1) << title << " / " << typed;
    }
    // Enough titles were offered for the check to mean something.
    EXPECT_GT(offered, 200);
}

} // namespace QUILLORY_UNITY_ID
