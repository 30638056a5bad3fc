#pragma once

#include "Date.h"

#include <QHashFunctions>
#include <QString>

// A user-named bundle of items, links and files. Projects list by sort, then by creation.
struct Project {
    // "project:" and an upper-case UUID (Projects::newID).
    QString id;
    QString name;
    Date created;
    // Stored as a 64-bit integer but read back as a 32-bit one: keep it in that range.
    qint64 sort = 0;

    bool operator==(const Project &) const = default;
};

inline size_t qHash(const Project &project, size_t seed = 0) noexcept
{
    return qHashMulti(seed, project.id, project.name, project.created, project.sort);
}
