#pragma once

#include "Model/AppModel.h"
#include "Views/Days/ComingUpView.h"
#include "Views/Days/DayView.h"

// The parts the page table gives the day pages, from a test's model.
inline DayView::Parts dayParts(AppModel &model)
{
    return {.page = {.days = model.days(), .sources = model.sources(), .time = model.time(), .items = model.items()},
            .changes = model.changes(),
            .blocks = model.timeBlocks()};
}

inline ComingUpView::Parts comingUpParts(AppModel &model)
{
    return {.days = model.days(), .sources = model.sources(), .items = model.items(), .changes = model.changes(), .blocks = model.timeBlocks()};
}
