#pragma once

#include <QStringList>

namespace IndexFiles {

// What SQLite keeps beside an index file: its write-ahead log and the log's shared memory.
inline const QStringList &companions()
{
    static const QStringList suffixes = {QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

// The suffixes of every file an index is made of, the companions before the file itself: a log
// left behind without its file would be replayed into the next file of that name.
inline const QStringList &all()
{
    static const QStringList suffixes = companions() + QStringList{QString()};
    return suffixes;
}

} // namespace IndexFiles
