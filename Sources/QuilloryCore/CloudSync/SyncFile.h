#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading and writing the small state files of the sync folder. A write replaces the whole
// file through a temporary file and a rename, so a failed write leaves the old file as it
// was; every file we write is readable by its owner only.
namespace SyncFile {

// What reading a file found: nothing there, its bytes, or a file that exists but can't be read.
struct Read {
    bool exists = false;
    std::optional<QByteArray> bytes;

    bool unreadable() const { return exists && !bytes; }
    bool operator==(const Read &) const = default;
};

Read read(const QString &path);

// Replaces the file with bytes (mode 0600); no when anything fails.
bool write(const QString &path, const QByteArray &bytes);

// Removes the file; yes when no file is left under the path (a missing file counts).
bool remove(const QString &path);

} // namespace SyncFile
