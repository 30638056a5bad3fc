#pragma once

#include "CloudSync/CloudLedger.h"
#include "Model/Item.h"
#include "Model/Source.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What the next push sends: the records to save, the records to delete, and the apps whose
// records stay because they suddenly read empty.
struct CloudPlan {
    struct Save {
        // The record bytes.
        QByteArray data;
        // What the ledger records once the server confirms the save.
        CloudLedger::Entry entry;

        bool operator==(const Save &) const = default;
    };

    // Record name to save; the sender queues them in ascending order of name.
    QHash<QString, Save> saves;
    // Record names, ascending.
    QStringList deletes;
    // Ascending by key word.
    QList<Source> held;

    // Compares the items that should be on the phone now with what was sent. A source absent
    // from items has all its records deleted; a source present with an empty list keeps its
    // records when the ledger holds at least Cloud::emptyReadGuard of them, since an app that
    // suddenly reads nothing is more likely unreadable than emptied. `withheldFrom` names the
    // sources some of whose items were left out as private: those read something, so their
    // records are never kept that way.
    static CloudPlan make(const QHash<Source, QList<Item>> &items, const CloudLedger &ledger,
                          const QSet<Source> &withheldFrom = {});

    // Held apps alone make no push.
    bool isEmpty() const { return saves.isEmpty() && deletes.isEmpty(); }

    bool operator==(const CloudPlan &) const = default;
};
