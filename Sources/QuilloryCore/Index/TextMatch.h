#pragma once

#include <string>
#include <string_view>

struct sqlite3;

// The substring test of the search fallback: whether a text holds a needle, ASCII letters
// compared without case and every other character exactly, as SQLite's LIKE compares them.
// Unlike LIKE it has no pattern to escape and no limit on the needle's length, and one call
// tests every column of a row.
namespace TextMatch {

class Needle {
public:
    // UTF-8 text, looked for as it stands.
    explicit Needle(std::string_view text);
    bool foundIn(std::string_view text) const;

private:
    std::string folded;
};

// Registers contains_text(needle, column...) on the connection: 1 when any of the columns holds
// the needle (NULL columns hold nothing). Returns SQLite's result code.
int install(sqlite3 *db);

} // namespace TextMatch
