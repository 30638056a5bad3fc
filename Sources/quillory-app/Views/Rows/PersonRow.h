#pragma once

#include "Model/Item.h"

#include <optional>

class Navigation;

// The row of one person (a contact item): the initial, the name over the contact's second
// line, and the caller's trail. A click opens the person's page, leaving any search.
struct PersonRow {
    Item person;
    // Shown at the right end when set, even when empty.
    std::optional<QString> trail;

    QString name() const { return person.title; }
    // The second line; none when the contact has no snippet, and the name stands alone.
    std::optional<QString> secondLine() const;
    // Opens the person's page and empties the search.
    void open(Navigation &navigation) const;
};
