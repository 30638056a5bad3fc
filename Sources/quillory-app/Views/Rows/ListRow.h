#pragma once

#include "Views/Home/HomeRow.h"
#include "Views/Parts/ItemRow.h"
#include "Views/Rows/EventRow.h"
#include "Views/Rows/GridRow.h"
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
// grid of cells, a heading, a widget or space. Runs of item, event, reminder and person rows stand
// on one panel in a long list.
struct ListRow {
    std::variant<ItemRow, EventRow, ReminderRow, PersonRow, PlanRow, HomeRow, GridRow, HeadingRow, WidgetRow, SpaceRow> row;

    // What the row stands for across updates: the item's, person's or plan's id, a Home row's id,
    // "heading:" and the heading's label and date, the grid's or the widget's key; empty for space.
    QString key() const;
    // The item of an item, event, reminder or person row, and of a Home row that has one.
    const Item *item() const;
    // Whether the row is one a click or a menu acts on: one with an item, a plan, a Home row, or a
    // grid with cells.
    bool actionable() const;
    // Whether a press on the row drags it out as its item (or a grid's cell as the cell's): Home
    // rows never drag.
    bool draggable() const;

    template <class T>
    const T *as() const
    {
        return std::get_if<T>(&row);
    }
};
