#pragma once

#include <optional>

// What the listing cards read of today that the counts strip shows too, so that a drawing of
// Home that builds its cards reads it once: each card fills in what it read, and the strip reads
// what none did.
struct TodayCounts {
    // Today's events not over yet.
    std::optional<int> eventsLeft;
    // Today's open reminders, and those of them that are late.
    std::optional<int> due;
    std::optional<int> late;
    // The reading list's unread links.
    std::optional<int> unreadLinks;
};
