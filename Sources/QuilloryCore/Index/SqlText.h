#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <string_view>

// The UTF-8 text of a value handed to one of our SQL functions, without a copy; empty for NULL.
// It stays valid until the function returns.
inline std::string_view sqlText(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? std::string_view(text, std::size_t(sqlite3_value_bytes(value))) : std::string_view();
}
