#pragma once

#include "Views/Home/HomeRow.h"
#include "Views/Parts/ItemRow.h"
#include "Views/Rows/EventRow.h"
#include "Views/Rows/HeadingRow.h"
#include "Views/Rows/PersonRow.h"
#include "Views/Rows/PlanRow.h"
#include "Views/Rows/ReminderRow.h"

#include <functional>
#include <variant>

class QWidget;

// A part of a page that is a widget of its own (a page's head, a note that the list is
// empty), standing as one row of a long list. It is made each time the rows are set.
struct WidgetRow {
    // Which part it is, kept across updates.
    QString key;
    std::function<QWidget *()> make;
};

// Empty space of a fixed height between the parts of a list.
struct SpaceRow {
    int height = 0;
};

// One row of a row list: an item, an event, a reminder, a person, a plan, a Home card's row, a
// heading, a widget or space. Runs of item, event, reminder and person rows stand on one panel in
// a long list.
struct ListRow {
    std::variant<ItemRow, EventRow, ReminderRow, PersonRow, PlanRow, HomeRow, HeadingRow, WidgetRow, SpaceRow> row;

    // What the row stands for across updates: the item's, person's or plan's id, a Home row's id,
    // "heading:" and the heading's label and date, the widget's key; empty for space.
    QString key() const;
    // The item of an item, event, reminder or person row, and of a Home row that has one.
    const Item *item() const;
    // Whether the row is one a click or a menu acts on: one with an item, a plan, or a Home row.
    bool actionable() const { return item() != nullptr || as<PlanRow>() || as<HomeRow>(); }
    // Whether a press on the row drags it out as its item: Home rows never drag.
    bool draggable() const { return item() != nullptr && as<HomeRow>() == nullptr; }

    template <class T>
    const T *as() const
    {
        return std::get_if<T>(&row);
    }
};
