/*
 * Words the gap between two moments in a locale's language by choosing the largest unit that fits
 * and letting ICU's formatter name it.
 */
#include "RelativeDate.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>

#include <cmath>

QString RelativeDate::named(Date date, Date now, const QLocale &locale)
{
    const double seconds = date.seconds - now.seconds;
    constexpr double minute = 60, hour = 3600, day = 86400;
    const struct {
        double length;
        URelativeDateTimeUnit unit;
    } units[] = {
        {365 * day, UDAT_REL_UNIT_YEAR}, {30 * day, UDAT_REL_UNIT_MONTH}, {7 * day, UDAT_REL_UNIT_WEEK},
        {day, UDAT_REL_UNIT_DAY},        {hour, UDAT_REL_UNIT_HOUR},      {minute, UDAT_REL_UNIT_MINUTE},
    };
    double count = std::trunc(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    // The units run from longest to shortest, so the first that fits is the largest: -90000
    // seconds is -1.04 days and becomes -1 day, while 45 seconds fits none and stays 45 seconds.
    for (const auto &each : units) {
        if (std::abs(seconds) >= each.length) {
            count = std::trunc(seconds / each.length);
            unit = each.unit;
            break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.name().toUtf8().constData());
    icu::RelativeDateTimeFormatter formatter(where, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString text;
    formatter.format(count, unit, text, status);
    if (U_FAILURE(status))
        return {};
    // Both string types hold UTF-16, so the units are copied as they are, by length.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}
