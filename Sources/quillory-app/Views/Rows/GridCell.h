#pragma once

#include "Model/Item.h"
#include "Model/ItemStack.h"
#include "Views/Rows/DueCard.h"

#include <QString>

#include <variant>

// One cell of a grid row: an item (a Stream card or a photo tile), a closed stack's card, or the
// Stream's due card. Cells are known by their id (the item's, the stack's, or "due"), so new rows
// keep the keyboard's cell and what the pointer is over.
struct GridCell {
    std::variant<Item, ItemStack, Stream::DueCard> value;

    QString id() const;
    const Item *item() const { return std::get_if<Item>(&value); }
    const ItemStack *stack() const { return std::get_if<ItemStack>(&value); }
    const Stream::DueCard *due() const { return std::get_if<Stream::DueCard>(&value); }

    bool operator==(const GridCell &) const = default;
};
