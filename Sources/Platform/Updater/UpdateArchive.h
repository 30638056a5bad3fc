#pragma once

#include "UpdateError.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

// Unpacks a downloaded update (a tar or zip archive, compressed or not) into a folder of its
// own. Only regular files and folders are written, every one inside that folder: an absolute
// name, a ".." part, a link of either kind or a device refuses the whole archive, as does more
// than the size cap. Files keep their owner's read and execute bits and nothing else.
namespace UpdateArchive {

inline constexpr qint64 sizeLimit = qint64(2) << 30;
inline constexpr int entryLimit = 100000;

// An entry's name as it is written inside the folder: relative, no "..", nothing empty but a
// trailing "/", "./" parts dropped (so "" for the folder itself). None for any other name.
std::optional<QString> inside(const char *raw);

// Extracts archive into destination (an empty folder). progress gets the share of the archive
// read so far, 0...1, on the calling thread. None when every entry is out and the folder holds
// "bin/quillory" (an executable file) and "Info.plist"; otherwise the error says which is wrong.
// A stop asked for through stop ends it within one block with a "cancelled" error, leaving what
// is written.
std::optional<UpdateError> extract(const QString &archive, const QString &destination,
                                   const std::function<void(double)> &progress, qint64 limit = sizeLimit,
                                   std::stop_token stop = {});

} // namespace UpdateArchive
