#pragma once

#include "Agent/Reach.h"
#include "Model/Item.h"
#include "Model/Source.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// What agents may see and do during one request: the reach of each app, the apps the user has
// connected and the user's private marks, as they stood when the request began.
struct AgentGuard {
    AgentGuard() = default;
    AgentGuard(QHash<Source, Reach> reach, QSet<Source> enabled, QSet<QString> privateIDs,
               QSet<QString> privateHandles);

    // An app missing here counts as off.
    QHash<Source, Reach> reach;
    QSet<Source> enabled;
    QSet<QString> privateIDs;

    // The numbers and addresses of the people marked private.
    const QSet<QString> &privateHandles() const { return handles; }
    void setPrivateHandles(QSet<QString> privateHandles);
    // Their comparison keys (Handles::keys), kept in step with privateHandles.
    const QSet<QString> &privateKeys() const { return keys; }

    bool canRead(Source app) const;
    // Adding needs write reach, a connected app, and one of the apps agents may ever add to.
    bool canWrite(Source app) const;
    // Whether agents may see the item: its app is readable, it is no locked note, and neither
    // it nor any person it involves is private.
    bool shows(const Item &item) const;
    // The items agents may see, in the order given.
    QList<Item> filter(const QList<Item> &items) const;

    bool operator==(const AgentGuard &) const = default;

private:
    QSet<QString> handles;
    QSet<QString> keys;
};

size_t qHash(const AgentGuard &guard, size_t seed = 0);
