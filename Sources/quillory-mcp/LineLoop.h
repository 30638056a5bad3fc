#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

// The bridge's standard input and output: one message per line in, one answer per line out.
namespace LineLoop {

inline constexpr qsizetype lineLimit = 16 * 1024 * 1024;
inline constexpr qsizetype readSize = 65536;

using Handler = std::function<std::optional<QByteArray>(const QByteArray &line)>;

// Reads lines from in until it ends and writes each answer of handle, with a line feed, to
// out. A line's ending (line feed, or carriage return and line feed) is not passed on. A line
// longer than lineLimit is thrown away unread and answered with overlong once. A non-blocking
// in or out is made blocking. Answers 0 at the end of input, 1 as soon as out can no longer be
// written.
int run(int in, int out, const Handler &handle, const QByteArray &overlong);

} // namespace LineLoop
