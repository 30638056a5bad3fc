#pragma once

#include "Index/Project.h"

#include <QHashFunctions>
#include <QStringList>
#include <QUuid>

#include <optional>

// The pending name sheet of a project: a new project, or the renaming of one.
struct ProjectPrompt {
    // New for every prompt, so that the sheet shows again for the same project.
    QUuid id = QUuid::createUuid();
    // None asks for a new project.
    std::optional<Project> renaming;
    // The item ids a new project receives.
    QStringList adding;

    bool operator==(const ProjectPrompt &) const = default;
};

inline size_t qHash(const ProjectPrompt &prompt, size_t seed = 0) noexcept
{
    return qHashMulti(seed, prompt.id, prompt.renaming.has_value(), prompt.renaming.value_or(Project{}), prompt.adding);
}
