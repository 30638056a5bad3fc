#include "When.h"

#include "Model/Item.h"
#include "Model/MachineZone.h"

#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

namespace {

// Fixed English on purpose: these words are never localised.
const QString todayWord = QStringLiteral("Today");
const QString tomorrowWord = QStringLiteral("Tomorrow");
const QString yesterdayWord = QStringLiteral("Yesterday");
const QString nowWord = QStringLiteral("now");

QTimeZone &displayZone()
{
    static QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The pattern generator of a locale; null when ICU cannot make one. Building one takes
// milliseconds, so each locale's is kept and asked for every skeleton.
icu::DateTimePatternGenerator *generator(const QString &localeTag, const icu::Locale &locale)
{
    thread_local std::map<QString, std::unique_ptr<icu::DateTimePatternGenerator>> made;
    const auto found = made.find(localeTag);
    if (found != made.end())
        return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> created(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        created.reset();
    return made.emplace(localeTag, std::move(created)).first->second.get();
}

// The current locale's own pattern for an ICU skeleton. A pattern and its formatter take too
// long for a page of rows, so each formatter is kept, by locale and skeleton; a change of
// locale still takes effect at the next call.
icu::SimpleDateFormat *formatter(const QString &localeTag, const char16_t *skeleton)
{
    thread_local std::map<QString, std::unique_ptr<icu::SimpleDateFormat>> made;
    const QString key = localeTag + QChar(u' ') + QString::fromUtf16(skeleton);
    const auto found = made.find(key);
    if (found != made.end())
        return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(localeTag.toStdString(), status);
    icu::DateTimePatternGenerator *const patterns = U_SUCCESS(status) ? generator(localeTag, locale) : nullptr;
    icu::UnicodeString pattern;
    if (patterns)
        pattern = patterns->getBestPattern(icu::UnicodeString(skeleton), status);
    std::unique_ptr<icu::SimpleDateFormat> format;
    if (patterns && U_SUCCESS(status))
        format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        format.reset();
    return made.emplace(key, std::move(format)).first->second.get();
}

// The date worded by the current locale's pattern for the skeleton, in the display zone.
QString withSkeleton(const char16_t *skeleton, Date date)
{
    const QLocale locale;
    const QDateTime local = date.toDateTime(When::zone());
    // The BCP 47 name keeps a script that is not the usual one (sr-Latn); the underscore name drops it.
    const QString localeTag = locale.bcp47Name();
    const int offset = local.offsetFromUtc();
    // A line that is being typed words the same date on every key: the last wording of each
    // skeleton is kept for the same moment, offset and locale.
    struct Worded {
        QString localeTag;
        double at;
        int offset;
        QString text;
    };
    thread_local std::map<std::u16string_view, Worded> worded;
    const auto kept = worded.find(skeleton);
    if (kept != worded.end() && kept->second.at == date.since1970() && kept->second.offset == offset &&
        kept->second.localeTag == localeTag)
        return kept->second.text;
    icu::SimpleDateFormat *format = formatter(localeTag, skeleton);
    if (!format)
        return locale.toString(local.date(), QLocale::ShortFormat);
    // The offset Qt's zone data gives for this moment, rather than ICU's own copy of the zone
    // rules: the calendar day counted with QDate and the day ICU words are then always the same,
    // and zones ICU cannot name (fixed offsets) word alike.
    format->adoptTimeZone(new icu::SimpleTimeZone(offset * 1000, icu::UnicodeString(u"display")));
    icu::UnicodeString text;
    format->format(date.since1970() * 1000.0, text);
    const QString made = fromIcu(text);
    worded[skeleton] = Worded{localeTag, date.since1970(), offset, made};
    return made;
}

} // namespace

const QTimeZone &When::zone()
{
    return displayZone();
}

void When::setZone(const QTimeZone &zone)
{
    displayZone() = zone;
}

QString When::time(Date date)
{
    return clock(zone(), date);
}

QString When::day(Date date, Date now)
{
    const QDate on = date.toDateTime(zone()).date();
    const QDate today = now.toDateTime(zone()).date();
    if (!on.isValid() || !today.isValid())
        return todayWord;
    const qint64 count = today.daysTo(on);
    if (count == 0)
        return todayWord;
    if (count == 1)
        return tomorrowWord;
    if (count >= 2 && count <= 6)
        return withSkeleton(u"EEEE", date);
    if (count == -1)
        return yesterdayWord;
    return monthDay(date);
}

QString When::timeOrDay(const std::optional<Date> &date, Date now)
{
    if (!date)
        return {};
    const QString word = day(*date, now);
    return word == todayWord ? time(*date) : word;
}

QString When::monthDay(Date date)
{
    return withSkeleton(u"MMMd", date);
}

QString When::abbreviated(Date date)
{
    return withSkeleton(u"yMMMd", date);
}

QString When::longDay(Date date)
{
    return withSkeleton(u"EEEEMMMMd", date);
}

QString When::weekday(Date date)
{
    return QLocale().dayName(date.toDateTime(zone()).date().dayOfWeek(), QLocale::LongFormat);
}

QString When::clock(const QTimeZone &zone, Date at)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // The C locale's short time carries seconds, which no time here shows.
    format.remove(QLatin1String(":ss"));
    return locale.toString(at.toDateTime(zone), format);
}

QString When::offset(const QTimeZone &zone, Date at)
{
    const int seconds = zone.offsetFromUtc(at.toDateTime());
    const int magnitude = std::abs(seconds);
    const int rest = magnitude % 3600;
    QString text = QStringLiteral("GMT") + (seconds < 0 ? QChar(0x2212) : QChar(u'+')) + QString::number(magnitude / 3600);
    if (rest >= 60)
        text += QChar(u':') + QString::number(rest / 60).rightJustified(2, QChar(u'0'));
    return text;
}

QString When::countdown(Date from, Date to)
{
    const double minutes = std::ceil(to.since(from) / 60.0);
    // Also catches a span that is not a number.
    if (!(minutes >= 1))
        return nowWord;
    if (minutes >= 1440)
        return QStringLiteral("in ") + QString::number(std::floor(minutes / 1440), 'f', 0) + QStringLiteral(" d");
    const int whole = int(minutes);
    if (whole < 60)
        return QStringLiteral("in ") + QString::number(whole) + QStringLiteral(" min");
    const QString hours = QStringLiteral("in ") + QString::number(whole / 60) + QStringLiteral(" h");
    if (whole % 60 == 0)
        return hours;
    return hours + QChar(u' ') + QString::number(whole % 60) + QStringLiteral(" min");
}

Date When::floating(Date date)
{
    const QDate calendarDay = date.toDateTime(MachineZone::current()).date();
    const QDateTime start = calendarDay.startOfDay(zone());
    if (!start.isValid())
        return date;
    return Date::fromDateTime(start);
}

QString When::due(const Item &item, Date now)
{
    if (!item.due)
        return {};
    if (item.dueIsDateOnly)
        return day(floating(*item.due), now);
    const QString word = day(*item.due, now);
    const QString at = time(*item.due);
    if (word == todayWord)
        return at;
    return word + QChar(u' ') + at;
}
