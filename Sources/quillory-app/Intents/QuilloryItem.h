#pragma once

#include <QHashFunctions>
#include <QString>

struct Item;

// One indexed item as the intents hand it out: its id, a title to show and its app's name. It
// keeps what the item was when found; opening it looks the id up again.
struct QuilloryItem {
    QString id;
    QString title;
    QString app;

    // "Untitled" stands in for an empty title.
    static QuilloryItem from(const Item &item);
    bool operator==(const QuilloryItem &) const = default;
};

inline size_t qHash(const QuilloryItem &item, size_t seed = 0) noexcept
{
    return qHashMulti(seed, item.id, item.title, item.app);
}
