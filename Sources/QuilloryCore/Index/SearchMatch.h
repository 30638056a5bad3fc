#pragma once

#include "Model/Item.h"

// A match of a search before its item is read whole: its row, and its item with only the id,
// source, start, modified time, handles and url read, which file it under its app, order it
// there, tell a private item or a copy of another and tell whom it involves when. The index's
// itemsAt() of the rows reads the items.
struct SearchMatch {
    qint64 row = 0;
    Item item;
};
