#pragma once

#include "Date.h"
#include "Model/Item.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

// One list row of a Home card, as the card works it out: a title over a second line, a trailing
// time or day, the card's small picture in front, and what a click and the clear button do.
// A row list draws it with HomeRowPainter.
struct HomeRow {
    // The small picture in front of the texts; each card has its own. The leads take no member
    // defaults: a row could not then start with one before it is complete.
    // A rounded bar in the colour of a "#RRGGBB" text (the secondary colour without one).
    struct Bar {
        std::optional<QString> colorHex;
        qreal opacity;
        bool operator==(const Bar &) const = default;
    };
    // A thin ring in the colour of a "#RRGGBB" text (the secondary colour without one).
    struct Ring {
        std::optional<QString> colorHex;
        bool operator==(const Ring &) const = default;
    };
    // An app's icon.
    struct Icon {
        QString bundleID;
        bool operator==(const Icon &) const = default;
    };
    // A person's initials circle, with a blue dot at its top-left corner while unread.
    struct PersonDot {
        QString name;
        bool unread;
        bool operator==(const PersonDot &) const = default;
    };
    // A symbol in the secondary colour, or in red.
    struct Symbol {
        QString name;
        bool red;
        bool operator==(const Symbol &) const = default;
    };
    using Lead = std::variant<Bar, Ring, Icon, PersonDot, Symbol>;

    // What the row stands for in its list.
    QString id;
    QString title;
    QString sub;
    bool subRed = false;
    // Empty shows nothing.
    QString trail;
    bool trailRed = false;
    // Semibold title: unread or new.
    bool strong = false;
    // Gives the row the item menu.
    std::optional<Item> item;
    // When set, a clear button takes the trail's place while the pointer is over the row.
    std::function<void()> clear;
    std::function<void()> action;
    Lead lead;

    // The first line: the title, or "Untitled".
    QString shownTitle() const { return title.isEmpty() ? QStringLiteral("Untitled") : title; }

    // The row time of an item: of its modified date, else its start, else its due date, the time
    // of day when that is today and the day word otherwise; empty without any date.
    static QString time(const Item &item, Date now);
};
