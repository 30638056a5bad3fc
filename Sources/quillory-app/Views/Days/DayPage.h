#pragma once

#include "Date.h"
#include "Views/Days/DueList.h"
#include "Views/Days/NextUpCard.h"
#include "Views/Days/Schedule.h"
#include "Views/Days/TouchedToday.h"

#include <optional>

class DayQueries;
class DisplayTime;
class ItemQueries;
class SourceStatus;

// The Today (offset 0) and Tomorrow (offset 1) pages, worked out from the model each time they
// are drawn: the next-event card, the schedule beside or above the due list, and today's
// activity. It keeps nothing.
class DayPage {
public:
    // The schedule's narrowest and widest, the due list's width, the space between them.
    static constexpr int scheduleMin = 440;
    static constexpr int scheduleMax = 680;
    static constexpr int dueWidth = 330;
    static constexpr int between = 20;
    // Between a section's heading and what it heads.
    static constexpr int sectionGap = 10;
    static constexpr int widest = 1030;
    static constexpr int activityLimit = 8;

    // What a day page reads.
    struct Parts {
        const DayQueries &days;
        const SourceStatus &sources;
        const DisplayTime &time;
        const ItemQueries &items;
    };

    DayPage(const Parts &parts, int offset);

    int offset() const { return pageOffset; }
    Date day() const { return pageDay; }
    bool isToday() const { return pageOffset == 0; }
    QString title() const;
    QString subtitle() const;
    // Only on Today, and only when there is a next event.
    const std::optional<NextUpCard> &nextUp() const { return card; }
    const Schedule &schedule() const { return scheduleSection; }
    const DueList &due() const { return dueSection; }
    // Only on Today, and only when something changed today.
    const std::optional<TouchedToday> &activity() const { return touched; }

    // Whether the schedule and the due list stand side by side in a column that wide.
    static bool sideBySide(int width) { return width >= scheduleMin + between + dueWidth; }

private:
    int pageOffset = 0;
    Date pageDay;
    std::optional<NextUpCard> card;
    Schedule scheduleSection;
    DueList dueSection;
    std::optional<TouchedToday> touched;
};
