#include "Index/FoldedMatch.h"

#include "Index/SqlText.h"
#include "Index/TextMatch.h"

#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

bool ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The needle as it is compared. Where both needle and text are ASCII, only ASCII letters have
// cases, and the byte test answers alone without decoding the text.
struct Needle {
    QString text;
    std::optional<TextMatch::Needle> bytes;

    bool foundIn(std::string_view column) const
    {
        if (bytes && ascii(column))
            return bytes->foundIn(column);
        return QString::fromUtf8(column.data(), qsizetype(column.size())).contains(text, Qt::CaseInsensitive);
    }
};

void destroyNeedle(void *needle)
{
    delete static_cast<Needle *>(needle);
}

void containsFolded(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    if (count < 1 || sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The needle is made once per statement and kept with it by SQLite.
    auto *needle = static_cast<Needle *>(sqlite3_get_auxdata(context, 0));
    if (!needle) {
        const std::string_view text = sqlText(arguments[0]);
        auto *made = new Needle{QString::fromUtf8(text.data(), qsizetype(text.size())), std::nullopt};
        if (ascii(text))
            made->bytes.emplace(text);
        sqlite3_set_auxdata(context, 0, made, destroyNeedle);
        needle = static_cast<Needle *>(sqlite3_get_auxdata(context, 0));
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

int FoldedMatch::install(sqlite3 *db)
{
    return sqlite3_create_function_v2(db, "contains_folded", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, containsFolded, nullptr, nullptr, nullptr);
}
