#pragma once

#include "Model/Item.h"

#include <QString>

// One thing on the Home alerts card that wants attention now.
struct Alert {
    // A kind prefix and the item's id (for messages also the message time): cleared alerts
    // stay away while it holds.
    QString id;
    // What opening the alert opens.
    Item item;
    QString line;
    bool urgent = false;

    bool operator==(const Alert &) const = default;
};
