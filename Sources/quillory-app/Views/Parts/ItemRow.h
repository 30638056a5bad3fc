#pragma once

#include "Date.h"
#include "Model/Item.h"

#include <QString>

#include <functional>
#include <optional>

// One item as a row of a list: what the row shows, worked out from the item and the model's
// time. Rows are painted by ItemRowPainter; this is what it paints.
struct ItemRow {
    Item item;
    // The second line; built from the item when none is given.
    std::optional<QString> line;
    // The trailing text; the item's date when none is given.
    std::optional<QString> trail;
    bool selected = false;
    // What a click does; opening the item in its app when none is given.
    std::function<void()> action;
    enum class Look : quint8 {
        // The app's icon, the title over the second line, the trail at the end.
        plain,
        // A passage quoted from the item, a book's highlight: the title between quotation marks
        // in serif italic over up to four lines, then the second line; no icon and no trail.
        quote,
        // A line of today's activity: the trail (its time) first, the icon and the title on one
        // line; no second line and no unread mark.
        activity,
    };
    Look look = Look::plain;

    // The item's title, or "Untitled".
    QString title() const;
    // `line`, else the item's snippet and container joined by " · ", leaving out empty ones.
    QString secondLine() const;
    // `trail`, else the date of the item (modified, else start, else due) worded against `now`:
    // the time for today, the day word otherwise, and an all-day item's day as "All day" today;
    // empty without a date.
    QString trailText(Date now) const;
};
