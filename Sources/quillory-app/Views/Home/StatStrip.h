#pragma once

#include "Model/Pane.h"
#include "Views/Home/TodayCounts.h"
#include "Views/Parts/MenuEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DayQueries;
class DisplayTime;
class ItemActions;
class ItemQueries;
class Navigation;
class SourceStatus;

// Home's band of big numbers: what is left in today's calendar, the reminders due and late,
// unread messages, mail and reading-list links, and what was touched today. Worked out from
// the model on every call, but for the counts it is given as the cards just read them.
class StatStrip {
public:
    struct Stat {
        QString id;
        // The one app the count belongs to; none draws `stack`.
        std::optional<QString> bundleID;
        QStringList stack;
        QString label;
        int value = 0;
        QString unit;
        bool red = false;
        Pane pane;
        bool operator==(const Stat &) const = default;
    };
    // One place in a row; an empty slot holds no count and its divider is invisible.
    struct Slot {
        std::optional<Stat> stat;
        // Whether a divider stands before it and whether it shows.
        bool divider = false;
        bool dividerShown = false;
        bool operator==(const Slot &) const = default;
    };
    using Row = QList<Slot>;

    // What the strip reads and acts through; `sourceMenu` gives the tail of a source's menu.
    struct Parts {
        const DisplayTime &time;
        const SourceStatus &sources;
        const DayQueries &days;
        const ItemQueries &items;
        Navigation &navigation;
        ItemActions &actions;
        std::function<QList<MenuEntry>(Source)> sourceMenu;
    };

    StatStrip(const Parts &parts, int perRow, TodayCounts known = {});

    int perRow() const { return most; }
    QList<Stat> stats() const;
    // The counts cut into rows of the slot count: the smaller of perRow and the counts, at
    // least 1; the last row filled with empty slots.
    QList<Row> rows() const;
    QList<MenuEntry> statMenu(const Stat &stat) const;
    // A click: the count's page.
    void open(const Stat &stat) const;

private:
    Parts parts;
    int most;
    TodayCounts known;
};
