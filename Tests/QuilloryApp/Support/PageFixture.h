#pragma once

#include "Driver.h"
#include "ModelFixture.h"
#include "Reference.h"
#include "Screenshot.h"

#include <QFont>
#include <QLocale>
#include <QTimeZone>

namespace PageFixture {

// When and where a page test runs: a wall-clock time in a zone, which is the machine's zone and
// the display zone as well.
struct Moment {
    const char *zone;
    int year, month, day, hour, minute;

    Date date() const { return ModelFixture::at(zone, year, month, day, hour, minute); }
    // Another wall-clock time of the same year in the same zone.
    Date on(int month, int day, int hour = 0, int minute = 0) const { return ModelFixture::at(zone, year, month, day, hour, minute); }
};

// Wednesday 12 March 2025, 9:30 in New York: where the demo pages are dumped and pictured.
inline constexpr Moment newYork{"America/New_York", 2025, 3, 12, 9, 30};
// The same Wednesday at noon in UTC: the lists of a small index (Inbox, Stream, the detail pane).
inline constexpr Moment utcNoon{"UTC", 2025, 3, 12, 12, 0};
// The same Wednesday, 10:00 in UTC: the Home cards and strip.
inline constexpr Moment utcMorning{"UTC", 2025, 3, 12, 10, 0};
// Thursday 13 March 2025, 10:30 in Berlin: the day pages, the tray panel and the time blocks.
inline constexpr Moment berlinDay{"Europe/Berlin", 2025, 3, 13, 10, 30};
// Thursday 15 January 2026, noon in London: the clocks, in winter time.
inline constexpr Moment londonWinter{"Europe/London", 2026, 1, 15, 12, 0};

// A wall-clock time of 2025 in UTC, or in Berlin.
inline Date utc(int month, int day, int hour = 0, int minute = 0)
{
    return utcNoon.on(month, day, hour, minute);
}
inline Date berlin(int month, int day, int hour = 0, int minute = 0)
{
    return berlinDay.on(month, day, hour, minute);
}

// What the model of a test starts as: the demo run, or none until the test makes one, mostly
// over an index it seeds with start().
enum class Start { demo, seeded };

// A page test at a fixed instant in a fixed zone (the machine's and the display zone), in en_US
// and with a pinned font (DejaVu Sans), so a page's dump and pictures read the same on every
// machine and every day. A test at another moment names it as the fixture's moment.
class Test : public ModelFixture::Test {
protected:
    explicit Test(Moment moment = newYork, Start start = Start::demo)
        : moment(moment), zone(moment.zone), machineZone(moment.zone), instant(moment.date()), starts(start)
    {
    }

    void SetUp() override;
    void TearDown() override;

    // A model outside demo mode over a new index of these items, connecting their sources and
    // `connected`, in place of the model before.
    AppModel &start(const QList<Item> &items, const QSet<Source> &connected = {});

    const Moment moment;
    const char *const zone;
    ModelFixture::ScopedMachineZone machineZone;
    const Date instant;
    std::unique_ptr<AppModel> model;

private:
    Start starts;
    QLocale locale;
    QFont font;
    QTimeZone displayZone;
};

}
