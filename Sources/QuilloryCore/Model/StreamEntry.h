#pragma once

#include "Model/Item.h"
#include "Model/ItemStack.h"

#include <QString>

#include <variant>

// One row of the Stream: a single item, or a stack that, when open, is followed by its items
// as single rows.
struct StreamEntry {
    struct Single {
        Item item;
        bool operator==(const Single &) const = default;
    };
    struct Stack {
        ItemStack stack;
        bool open = false;
        bool operator==(const Stack &) const = default;
    };

    std::variant<Single, Stack> value;

    static StreamEntry item(Item item) { return StreamEntry{Single{std::move(item)}}; }
    static StreamEntry stack(ItemStack stack, bool open) { return StreamEntry{Stack{std::move(stack), open}}; }

    bool isStack() const { return std::holds_alternative<Stack>(value); }
    // Only for the matching case.
    const Item &asItem() const { return std::get<Single>(value).item; }
    const Stack &asStack() const { return std::get<Stack>(value); }

    // The item's id, or the stack key.
    QString id() const { return isStack() ? asStack().stack.id : asItem().id; }

    bool operator==(const StreamEntry &) const = default;
};

size_t qHash(const StreamEntry &entry, size_t seed = 0);
