#pragma once

#include "Views/Rows/ListPage.h"
#include "Views/Rows/RowParts.h"

class DayDrop;
class DayQueries;
class ItemQueries;
class ModelChanges;
class SourceStatus;
class TimeBlocks;

// The Coming up page: a heading and a panel of rows for each day from the day after tomorrow on
// that has events or reminders, one line for each run of empty days, and the way to the Calendar
// page when more events lie further out, drawn from a new ComingUpPage each time something it
// reads changes, the days' rows read a stretch at a time as the list is scrolled to them. Each day's heading and rows, and each single empty day, take time blocks for
// that day.
class ComingUpView final : public ListPage {
    Q_OBJECT

public:
    struct Parts {
        const DayQueries &days;
        const SourceStatus &sources;
        const ItemQueries &items;
        ModelChanges &changes;
        TimeBlocks &blocks;
    };

    ComingUpView(const RowParts &rows, const Parts &parts, QWidget *parent = nullptr);

    DayDrop &drops() const { return *days; }

private:
    void refresh();

    RowParts rowParts;
    const DayQueries &dayQueries;
    const SourceStatus &sources;
    const ItemQueries &items;
    DayDrop *days;
};
