#pragma once

#include "Model/Item.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class PrivacyGate;
class ProjectBook;

// A project's members as the page last read them. Redrawing for a typed search or a clock
// tick reads nothing: the members are read again only when the project, the index's revision
// or the private marks and handles differ from when they were read.
class ProjectMembers {
public:
    ProjectMembers(ProjectBook &projects, const PrivacyGate &privacy, std::function<int()> revision);

    // ProjectBook::projectItems for the project, as it would answer now.
    const QList<Item> &read(const QString &project);

private:
    struct Key {
        QString project;
        int revision = 0;
        QSet<QString> privateIDs;
        QSet<QString> privateHandles;
        QSet<QString> privateKeys;
        bool operator==(const Key &) const = default;
    };

    QPointer<ProjectBook> book;
    const PrivacyGate &privacy;
    std::function<int()> revision;
    std::optional<Key> readFor;
    QList<Item> items;
};
