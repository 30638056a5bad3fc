#pragma once

#include "Index/Listing.h"
#include "Model/Item.h"

#include <QList>

#include <functional>

class Index;

// A list of items read a stretch at a time: how many it holds in all, and its items in a
// stretch of it, in order. A read after the index changed may give fewer.
struct ItemPages {
    qsizetype count = 0;
    std::function<QList<Item>(Stretch stretch)> read;

    QList<Item> all() const { return read ? read(Stretch{}) : QList<Item>(); }

    // The items of the index's rows, in their order, read a stretch at a time.
    static ItemPages ofRows(const Index &index, QList<qint64> rows);
};
