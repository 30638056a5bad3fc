#pragma once

#include "Index/Listing.h"
#include "Model/Item.h"

#include <QList>

#include <functional>

// A list of items read a stretch at a time: how many it holds in all, and its items in a
// stretch of it, in order. A read after the index changed may give fewer.
struct ItemPages {
    qsizetype count = 0;
    std::function<QList<Item>(Stretch stretch)> read;

    QList<Item> all() const { return read ? read(Stretch{}) : QList<Item>(); }
};
