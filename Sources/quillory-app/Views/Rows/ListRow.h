#pragma once

#include "Views/Parts/ItemRow.h"
#include "Views/Rows/EventRow.h"
#include "Views/Rows/GridRow.h"
#include "Views/Rows/HeadingRow.h"
#include "Views/Rows/HomeRow.h"
#include "Views/Rows/PersonRow.h"
#include "Views/Rows/PlanRow.h"
#include "Views/Rows/ReminderRow.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <variant>

// A part of a page that is a widget of its own (a page's head, a note that the list is
// empty), standing as one row of a long list. It is made each time the rows are set, unless it
// can be renewed.
struct WidgetRow {
    // Which part it is, kept across updates.
    QString key;
    std::function<QWidget *()> make;
    // Shows this row's content in the widget made for the same key before, so that the keyboard's
    // place in it stays; no when the widget must be made anew. Without it the widget is made anew
    // each time.
    std::function<bool(QWidget &)> renew;

    // A widget row that `make` makes from `content`, kept as it is while the content stays the
    // same: a refresh that changes nothing in it leaves the keyboard where it was in it.
    template <class Content, class Make>
    static WidgetRow kept(QString key, Content content, Make make);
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

namespace ListRowDetail {

// What a kept widget row's widget was made from, carried by the widget.
template <class Content>
class MadeFrom final : public QObject {
public:
    MadeFrom(Content content, QObject *widget) : QObject(widget), content(std::move(content)) {}
    const Content content;
};

} // namespace ListRowDetail

template <class Content, class Make>
WidgetRow WidgetRow::kept(QString key, Content content, Make make)
{
    using Made = ListRowDetail::MadeFrom<Content>;
    auto shared = std::make_shared<const Content>(std::move(content));
    return WidgetRow{std::move(key),
                     [shared, make = std::move(make)] {
                         QWidget *widget = make(*shared);
                         new Made(*shared, widget);
                         return widget;
                     },
                     [shared](QWidget &widget) {
                         for (const QObject *child : widget.children()) {
                             if (const auto *made = dynamic_cast<const Made *>(child))
                                 return made->content == *shared;
                         }
                         return false;
                     }};
}
