#pragma once

#include "Date.h"
#include "Model/UndoTarget.h"

#include <QString>
#include <QStringList>

#include <memory>

// A reminder given an hour of calendar time: the event written for it and what undoing it needs.
struct TimeBlock {
    // The reminder's item id.
    QString reminder;
    // The event's title: the reminder's, or "Untitled".
    QString title;
    // The reminder's list.
    QString list;
    Date start;
    Date end;
    // "event:" and the store's event identifier; "demo:" and the item id in a demo run.
    QString event;
    // The id of the calendar item put into the index for the event.
    QString item;
    // The projects the event item was added to.
    QStringList projects;
    // What the block's undo steps are registered against. Its steps hold it, so its address is
    // never reused while one of them names it; blocks compare it by address.
    std::shared_ptr<UndoTarget> target;

    bool operator==(const TimeBlock &) const = default;
};

// An hour a block wrote, kept busy until a Calendar read that began after `at` brings it.
struct MadeHour {
    Date start;
    Date end;
    // When the block was made.
    Date at;

    bool operator==(const MadeHour &) const = default;
};
