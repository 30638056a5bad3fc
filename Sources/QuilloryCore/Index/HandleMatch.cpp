#include "Index/HandleMatch.h"

#include "Index/SqlText.h"
#include "Model/Handles.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

constexpr std::size_t numberDigits = 10;

// Handles::key of one handle, worked on its UTF-8 bytes: the common, ASCII case needs no
// conversion, which matters to a test run on every row of a scan.
std::string keyOf(std::string_view handle)
{
    const bool address = handle.find('@') != std::string_view::npos;
    if (!address) {
        std::string digits;
        for (const char c : handle) {
            if (c >= '0' && c <= '9')
                digits.push_back(c);
        }
        return digits.size() > numberDigits ? digits.substr(digits.size() - numberDigits) : digits;
    }
    if (std::any_of(handle.begin(), handle.end(), [](char c) { return static_cast<unsigned char>(c) > 127; }))
        return Handles::key(QString::fromUtf8(handle.data(), qsizetype(handle.size()))).toStdString();
    std::string lowered(handle);
    for (char &c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lowered;
}

// Calls `next` with every handle of a stored handles text (handles joined by single spaces)
// until it answers no; whether it went through them all.
template <class Next>
bool eachHandle(std::string_view handles, Next &&next)
{
    std::size_t start = 0;
    while (start < handles.size()) {
        std::size_t end = handles.find(' ', start);
        if (end == std::string_view::npos)
            end = handles.size();
        if (end > start && !next(handles.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// The keys of one statement, parsed from their JSON array.
class Keys {
public:
    explicit Keys(std::string_view json)
    {
        const QJsonArray array = QJsonDocument::fromJson(QByteArray(json.data(), qsizetype(json.size()))).array();
        for (const QJsonValue &key : array) {
            if (key.isString() && !key.toString().isEmpty())
                keys.insert(key.toString().toStdString());
        }
    }

    bool heldBy(std::string_view handles) const
    {
        return !keys.empty() && !eachHandle(handles, [&](std::string_view handle) { return !keys.contains(keyOf(handle)); });
    }

private:
    std::unordered_set<std::string> keys;
};

void destroyKeys(void *keys)
{
    delete static_cast<Keys *>(keys);
}

void sharesHandle(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    // The keys are parsed once per statement and kept with it by SQLite.
    auto *keys = static_cast<Keys *>(sqlite3_get_auxdata(context, 1));
    if (!keys) {
        sqlite3_set_auxdata(context, 1, new Keys(sqlText(arguments[1])), destroyKeys);
        keys = static_cast<Keys *>(sqlite3_get_auxdata(context, 1));
        if (!keys) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    sqlite3_result_int(context, keys->heldBy(sqlText(arguments[0])) ? 1 : 0);
}

} // namespace

namespace HandleMatch {

QString encoded(const QSet<QString> &keys)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(QStringList(keys.cbegin(), keys.cend())))
                                 .toJson(QJsonDocument::Compact));
}

std::vector<std::string> keys(std::string_view handles)
{
    std::vector<std::string> found;
    eachHandle(handles, [&](std::string_view handle) {
        std::string key = keyOf(handle);
        if (!key.empty())
            found.push_back(std::move(key));
        return true;
    });
    return found;
}

int install(sqlite3 *db)
{
    return sqlite3_create_function_v2(db, "shares_handle", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, sharesHandle, nullptr, nullptr, nullptr);
}

} // namespace HandleMatch
