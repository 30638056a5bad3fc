#pragma once

// The span of days around today that the calendar reader takes.
namespace Window {
inline constexpr int pastDays = 30;
inline constexpr int futureDays = 120;
}
