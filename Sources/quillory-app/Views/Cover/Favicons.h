#pragma once

#include "Views/Cover/FaviconDecoder.h"

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The browser cover's site icons: each host's "/favicon.ico", fetched once and kept in memory
// for the life of the process. Main thread only.
namespace Favicons {

inline constexpr const char *userAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/26.0 Safari/605.1.15";
// An icon is small: a larger answer is refused as soon as it shows.
inline constexpr qint64 maxBytes = 256 * 1024;
// How far a fetch reads from its connection ahead of what it has taken in.
inline constexpr qint64 readAhead = 64 * 1024;
// A fetch gives up when its connection is silent this long.
inline constexpr int timeoutMs = 10000;
// Redirections followed before a fetch gives up.
inline constexpr int maxRedirects = 10;

// The host's icon, from the cache or fetched; none when it cannot be had. A failure is not kept,
// so the next call asks again.
QCoro::Task<std::optional<QImage>> icon(QString scheme, QString host);

} // namespace Favicons
