#pragma once

#include "Model/Source.h"

#include <QSet>
#include <QString>

class AppModel;

// What the model's reads of items depend on besides their own arguments: the index's revision,
// the connected apps and the private marks and handles. A page that keeps what it read may use
// it again while the stamp is unchanged, as reading again would give the same items.
struct ReadStamp {
    int revision = 0;
    QSet<Source> enabled;
    QSet<QString> privateIDs;
    QSet<QString> privateHandles;
    QSet<QString> privateKeys;

    static ReadStamp of(const AppModel &model);
    bool operator==(const ReadStamp &) const = default;
};
