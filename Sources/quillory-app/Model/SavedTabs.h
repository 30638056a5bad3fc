#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

// The confirmation after a project took in the tabs of a Safari window; a new id for every
// save, so that it shows again for the same project and window.
struct SavedTabs {
    QUuid id;
    QString project;
    // Members the save added: 0 when every page was in the project already.
    int count = 0;
    // Safari's id of the window whose tabs were read, to close it; empty in a demo run.
    QString window;

    bool operator==(const SavedTabs &) const = default;
};

inline size_t qHash(const SavedTabs &saved, size_t seed = 0) noexcept
{
    return qHashMulti(seed, saved.id, saved.project, saved.count, saved.window);
}
