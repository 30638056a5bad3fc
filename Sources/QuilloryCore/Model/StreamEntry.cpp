/*
 * Hashes a row from its variant index first, then from the stack and its open flag, or from the
 * item.
 */
#include "Model/StreamEntry.h"

#include "Model/HashFeed.h"

size_t qHash(const StreamEntry &entry, size_t seed)
{
    HashFeed feed(seed);
    feed << static_cast<int>(entry.value.index());
    if (entry.isStack())
        feed << entry.asStack().stack << entry.asStack().open;
    else
        feed << entry.asItem();
    return feed.value();
}
