/*
 * Hashes an item field by field and removes Finder duplicates from lists by comparing links.
 */
#include "Model/Item.h"

#include "Model/HashFeed.h"

#include <QSet>

size_t qHash(const Item &item, size_t seed)
{
    HashFeed feed(seed);
    // Equality compares each field of Item, so a new field belongs here too, in declaration order;
    // without it unequal items merely collide more often.
    feed << item.id << item.source << item.title << item.snippet << item.container << item.colorHex
         << item.start << item.end << item.allDay << item.due << item.dueIsDateOnly << item.done
         << item.handles << item.url << item.modified << item.body << item.kind << item.unread << item.files;
    return feed.value();
}

QList<Item> droppingFinderCopies(const QList<Item> &items, const QList<Item> &besides)
{
    const bool anyFinder = std::any_of(items.cbegin(), items.cend(),
                                       [](const Item &item) { return item.source == Source::finder; });
    if (!anyFinder)
        return items;
    QSet<QString> shown;
    for (const QList<Item> *list : {&items, &besides}) {
        for (const Item &item : *list) {
            if (item.source != Source::finder && item.url)
                shown.insert(*item.url);
        }
    }
    QList<Item> kept;
    kept.reserve(items.size());
    for (const Item &item : items) {
        // Finder items without a link stay, as do two Finder items with the same link, since only
        // other sources fill `shown`.
        if (item.source == Source::finder && item.url && shown.contains(*item.url))
            continue;
        kept.append(item);
    }
    return kept;
}
