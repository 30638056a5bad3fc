#include "Demo/DemoDates.h"

#include "Clock.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>

namespace {

std::optional<QTimeZone> &chosenZone()
{
    static std::optional<QTimeZone> zone;
    return zone;
}

// A Gregorian calendar in the demo zone with the wall-time policies of the demo dates. A zone
// ICU does not know reads as GMT. Making one reads the locale's week data and the zone's rules,
// so each thread keeps the one of the zone it last used: a demo's tables ask for hundreds of dates.
icu::Calendar &calendar()
{
    thread_local QByteArray madeFor;
    thread_local std::unique_ptr<icu::Calendar> made;
    const QByteArray id = DemoDates::zone().id();
    if (!made || id != madeFor) {
        UErrorCode status = U_ZERO_ERROR;
        made = std::make_unique<icu::GregorianCalendar>(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(id.constData(), int32_t(id.size())))),
            status);
        made->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        made->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        madeFor = id;
    }
    return *made;
}

} // namespace

QTimeZone DemoDates::zone()
{
    // The machine's zone as it is now: a zone read once would outlive a change of it.
    return chosenZone() ? *chosenZone() : QTimeZone::systemTimeZone();
}

Date DemoDates::at(int n, int hour, int minute)
{
    icu::Calendar &cal = calendar();
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(Clock::current().now().since1970() * 1000.0, status);
    const int32_t year = cal.get(UCAL_EXTENDED_YEAR, status);
    const int32_t month = cal.get(UCAL_MONTH, status);
    const int32_t date = cal.get(UCAL_DATE, status);
    cal.clear();
    cal.set(UCAL_EXTENDED_YEAR, year);
    cal.set(UCAL_MONTH, month);
    // Lenient: a day past the month's end or before its start rolls into the neighbour month.
    cal.set(UCAL_DATE, date + n);
    cal.set(UCAL_HOUR_OF_DAY, hour);
    cal.set(UCAL_MINUTE, minute);
    return Date::fromSince1970(cal.getTime(status) / 1000.0);
}

Date DemoDates::day(int n)
{
    return at(n, 0, 0);
}

Date DemoDates::lastSecond(int n)
{
    return day(n + 1).adding(-1);
}

Date DemoDates::capped(Date date, double seconds)
{
    return std::min(date, Clock::current().now().adding(-seconds));
}

DemoDates::ScopedZone::ScopedZone(const QTimeZone &zone) : previous(chosenZone())
{
    chosenZone() = zone;
}

DemoDates::ScopedZone::~ScopedZone()
{
    chosenZone() = previous;
}
