#pragma once

#include "Model/SideSection.h"

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

// The pending request to name a folder of a sidebar section: a rename, or a new folder.
struct FolderPrompt {
    // New for every prompt, so that a prompt equal in all else still shows again.
    QUuid id = QUuid::createUuid();
    SideSection section = SideSection::projects;
    // The folder to rename; when set, inside and moving do not matter.
    std::optional<QString> renaming;
    // The folder the new one is made in; none for the top level.
    std::optional<QString> inside;
    // The row that goes into the new folder, which takes its place in the order.
    std::optional<QString> moving;

    bool operator==(const FolderPrompt &) const = default;
};

inline size_t qHash(const FolderPrompt &prompt, size_t seed = 0) noexcept
{
    return qHashMulti(seed, prompt.id, prompt.section, prompt.renaming.value_or(QString()), prompt.inside.value_or(QString()),
                      prompt.moving.value_or(QString()));
}
