#include "Index/TextMatch.h"

#include "Index/SqlText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr unsigned char lowered(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

void destroyNeedle(void *needle)
{
    delete static_cast<TextMatch::Needle *>(needle);
}

void containsText(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    if (count < 1 || sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The needle is folded once per statement and kept with it by SQLite.
    auto *needle = static_cast<TextMatch::Needle *>(sqlite3_get_auxdata(context, 0));
    if (!needle) {
        sqlite3_set_auxdata(context, 0, new TextMatch::Needle(sqlText(arguments[0])), destroyNeedle);
        needle = static_cast<TextMatch::Needle *>(sqlite3_get_auxdata(context, 0));
        if (!needle) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    for (int i = 1; i < count; ++i) {
        if (sqlite3_value_type(arguments[i]) != SQLITE_NULL && needle->foundIn(sqlText(arguments[i]))) {
            sqlite3_result_int(context, 1);
            return;
        }
    }
    sqlite3_result_int(context, 0);
}

} // namespace

namespace TextMatch {

Needle::Needle(std::string_view text) : folded(text)
{
    for (char &c : folded)
        c = char(lowered(static_cast<unsigned char>(c)));
}

bool Needle::foundIn(std::string_view text) const
{
    const std::string_view needle = folded;
    if (needle.empty())
        return true;
    if (needle.size() > text.size())
        return false;
    const size_t last = text.size() - needle.size();
    // Where the first byte occurs next at or after `from`, or npos; memchr keeps this fast.
    auto find = [&](char byte, size_t from) {
        const void *found = std::memchr(text.data() + from, byte, last - from + 1);
        return found ? size_t(static_cast<const char *>(found) - text.data()) : std::string_view::npos;
    };
    const char lower = needle.front();
    const bool letter = lower >= 'a' && lower <= 'z';
    const char upper = letter ? char(lower - 'a' + 'A') : lower;
    // The next place of each case is searched again only once it has been passed, so a text
    // that holds the byte in one case only is still read once.
    size_t nextLower = find(lower, 0);
    size_t nextUpper = letter ? find(upper, 0) : std::string_view::npos;
    while (true) {
        const size_t at = std::min(nextLower, nextUpper);
        if (at == std::string_view::npos)
            return false;
        size_t i = 1;
        while (i < needle.size() && lowered(static_cast<unsigned char>(text[at + i])) == static_cast<unsigned char>(needle[i]))
            ++i;
        if (i == needle.size())
            return true;
        if (at == nextLower)
            nextLower = at < last ? find(lower, at + 1) : std::string_view::npos;
        else
            nextUpper = at < last ? find(upper, at + 1) : std::string_view::npos;
    }
}

int install(sqlite3 *db)
{
    return sqlite3_create_function_v2(db, "contains_text", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, containsText, nullptr, nullptr, nullptr);
}

} // namespace TextMatch
