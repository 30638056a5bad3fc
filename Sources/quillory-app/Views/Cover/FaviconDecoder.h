#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Reading a site icon's bytes: apart from the fetch, so that it links with Qt's image reading
// alone.
namespace Favicons {

// A larger picture is never decoded.
inline constexpr int maxSide = 256;

// The picture in the bytes when they hold one no larger than maxSide either way.
std::optional<QImage> decode(const QByteArray &bytes);

} // namespace Favicons
