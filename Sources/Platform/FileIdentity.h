#pragma once

#include <QString>
#include <QStringView>

#include <optional>

struct stat;

// What tells a file apart from one that later took its name: its device, inode, size and last
// modification, read without following a symbolic link.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    bool operator==(const FileIdentity &) const = default;

    static FileIdentity of(const struct stat &info);
    // The identity of the regular file at path; none when nothing is there or the entry is
    // anything else, a symbolic link included.
    static std::optional<FileIdentity> ofFile(const QString &path);

    // "device.inode.size.modifiedNs" in decimal, and back; none for any other text.
    QString text() const;
    static std::optional<FileIdentity> fromText(QStringView text);
};
