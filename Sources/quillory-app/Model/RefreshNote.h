#pragma once

#include <QHashFunctions>
#include <QUuid>

// The progress of one whole refresh: a new id per refresh, the sources being read and those read.
struct RefreshNote {
    QUuid id;
    int reading = 0;
    int read = 0;

    bool operator==(const RefreshNote &) const = default;
};

inline size_t qHash(const RefreshNote &note, size_t seed = 0) noexcept
{
    return qHashMulti(seed, note.id, note.reading, note.read);
}
