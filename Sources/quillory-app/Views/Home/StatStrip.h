#pragma once

#include "Model/Pane.h"
#include "Views/Home/TodayCounts.h"
#include "Views/Parts/MenuEntry.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class AppModel;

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

    StatStrip(AppModel &model, int perRow, TodayCounts known = {});

    int perRow() const { return most; }
    QList<Stat> stats() const;
    // The counts cut into rows of the slot count: the smaller of perRow and the counts, at
    // least 1; the last row filled with empty slots.
    QList<Row> rows() const;
    QList<MenuEntry> statMenu(const Stat &stat) const;
    // A click: the count's page.
    void open(const Stat &stat) const;

private:
    QPointer<AppModel> model;
    int most;
    TodayCounts known;
};
