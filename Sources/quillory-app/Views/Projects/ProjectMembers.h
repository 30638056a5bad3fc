#pragma once

#include "Model/Item.h"
#include "Model/ReadStamp.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class AppModel;

// A project's members as the page last read them. Redrawing for a typed search or a clock
// tick reads nothing: the members are read again only when the project or the model's read
// stamp differs from when they were read.
class ProjectMembers {
public:
    explicit ProjectMembers(AppModel &model);

    // ProjectBook::projectItems for the project, as it would answer now.
    const QList<Item> &read(const QString &project);

private:
    struct Key {
        QString project;
        ReadStamp stamp;
        bool operator==(const Key &) const = default;
    };

    QPointer<AppModel> model;
    std::optional<Key> readFor;
    QList<Item> items;
};
