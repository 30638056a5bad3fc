#pragma once

#include "Model/Source.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <optional>

// One list of a source's items in an order a page shows, read whole or a stretch at a time:
// the same statement answers both, so a stretch is exactly that part of the whole list.
struct Listing {
    enum class Order : quint8 {
        // By title; one title's rows in the order they were written.
        title,
        // Newest first by modified time, else start time; then by title.
        newest,
        // The unread ones first, each part newest first.
        unreadFirst,
        // Newest first by modified time alone, those never modified last; each part newest first.
        changed,
    };

    Source source = Source::calendar;
    // Only the items of this kind.
    std::optional<QString> kind;
    Order order = Order::title;

    bool operator==(const Listing &) const = default;
};

// What a read leaves out, as the pages' privacy would: the items of these ids, and the items
// holding a handle whose key (Handles::key) is one of `keys`.
struct Hidden {
    QSet<QString> ids;
    QSet<QString> keys;

    bool operator==(const Hidden &) const = default;
};

// A stretch of a list: at most `limit` items from `offset`; every item from there with a
// negative limit.
struct Stretch {
    qint64 offset = 0;
    qint64 limit = -1;

    bool operator==(const Stretch &) const = default;
};
