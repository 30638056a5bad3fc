/*
 * Turns the text of a date into an instant by trying three readers in a fixed order. parseDate()
 * trims the text and sends anything shaped like a day to dayForm() alone; other text goes to
 * internetForm(), which needs a zone designator, and then to fixedForm(), which reads wall time in
 * the caller's zone through ICU. Each reader answers none for text it can't read in full, so a
 * result is never a partial match.
 */
#include "Agent.h"

#include <QRegularExpression>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <charconv>
#include <cmath>
#include <memory>

namespace {

// White space at either end goes; line breaks stay and make the text unreadable.
QString trimmed(const QString &text)
{
    const auto isSpace = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text.at(begin)))
        ++begin;
    // For text that is all spaces the first loop has already moved begin to end, so this one stops
    // at once and the result is empty.
    while (end > begin && isSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<long long> decimal(QStringView piece)
{
    const QByteArray ascii = piece.toLatin1();
    const char *first = ascii.constData();
    const char *last = first + ascii.size();
    if (first != last && *first == '+')
        ++first;
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The empty check comes first because the last test reads *first. That last test refuses a
    // minus, also after a skipped plus, and end != last refuses trailing characters such as "12a".
    if (first == last || error != std::errc() || end != last || *first == '-')
        return std::nullopt;
    return value;
}

// A day from year, month and day. A month or day that does not exist gives none rather than
// rolling over into a neighbouring month, so a slip never lands on another day.
std::optional<Agent::ParsedDate> dayForm(const QString &text, const QTimeZone &zone)
{
    QList<long long> numbers;
    // A piece that isn't a number is left out of the list, so "2025-ab-01" yields two numbers and
    // fails the count below.
    for (const QStringView piece : QStringView(text).split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        if (const auto number = decimal(piece))
            numbers.append(*number);
    }
    if (numbers.size() != 3)
        return std::nullopt;
    if (numbers[0] < 1 || numbers[0] > 9999 || numbers[1] < 1 || numbers[1] > 12 || numbers[2] < 1 || numbers[2] > 31)
        return std::nullopt;
    // The range check lets day 31 through for every month; QDate refuses the rest, such as
    // 2025-02-30.
    const QDate day{int(numbers[0]), int(numbers[1]), int(numbers[2])};
    if (!day.isValid())
        return std::nullopt;
    // Where a clock change skips midnight, this is the first moment that exists on that day. A
    // zone that skipped the whole day gives an invalid start and so no date.
    const QDateTime start = day.startOfDay(zone);
    if (!start.isValid())
        return std::nullopt;
    return Agent::ParsedDate{Date::fromDateTime(start), false};
}

// An internet date-time: its own zone designator decides the instant.
std::optional<Agent::ParsedDate> internetForm(QString text)
{
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
    static const QRegularExpression form(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(\.[0-9]{1,9})?(Z|([+-])([0-9]{2}):([0-9]{2}))$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    const QDate day(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    if (match.capturedView(8) != QLatin1String("Z")) {
        if (number(10) > 23 || number(11) > 59)
            return std::nullopt;
        // Local time runs ahead of UTC by the offset, so it is subtracted below: 10:00:00+02:00
        // has offset 7200 and becomes 08:00:00 UTC.
        offset = (number(10) * 3600 + number(11) * 60) * (match.capturedView(9) == QLatin1String("-") ? -1 : 1);
    }
    const qint64 seconds = QDateTime(day, time, QTimeZone::utc()).toSecsSinceEpoch() - offset;
    double fraction = 0;
    if (match.hasCaptured(7)) {
        const QStringView digits = match.capturedView(7).mid(1);
        // The digits are read as a whole number and scaled by their count: ".25" gives 25 / 100 =
        // 0.25 seconds.
        fraction = digits.toDouble() / std::pow(10.0, double(digits.size()));
    }
    return Agent::ParsedDate{Date::fromSince1970(double(seconds) + fraction), true};
}

std::unique_ptr<icu::TimeZone> icuZone(const QTimeZone &zone)
{
    const QByteArray id = zone.id();
    std::unique_ptr<icu::TimeZone> made(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString())));
    // ICU answers an id it doesn't recognise with its unknown zone, not with null, so the fallback
    // has to compare against that.
    if (*made == icu::TimeZone::getUnknown()) {
        // A fixed offset that has no name ICU knows.
        const int offset = zone.standardTimeOffset(QDateTime::currentDateTimeUtc());
        // Qt gives the offset in seconds and ICU takes milliseconds: two hours is 7200 here and
        // 7200000 there.
        made = std::make_unique<icu::SimpleTimeZone>(offset * 1000, icu::UnicodeString::fromUTF8(id.toStdString()));
    }
    return made;
}

// The fixed forms without a zone designator, read in the given zone.
std::optional<Agent::ParsedDate> fixedForm(const QString &text, const QTimeZone &zone)
{
    static const char *const patterns[] = {"yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd'T'HH:mm", "yyyy-MM-dd HH:mm:ss",
                                           "yyyy-MM-dd HH:mm"};
    const icu::UnicodeString input(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
    // A fixed locale keeps the digits and calendar the same whatever language the machine is set
    // to.
    const icu::Locale posix("en_US_POSIX");
    for (const char *pattern : patterns) {
        UErrorCode status = U_ZERO_ERROR;
        icu::SimpleDateFormat format(icu::UnicodeString(pattern), posix, status);
        if (U_FAILURE(status))
            continue;
        // Without this ICU would roll 25:00 over into the next day instead of refusing it.
        format.setLenient(false);
        // The format takes ownership of the zone, hence release() and a new zone for each pattern.
        format.adoptTimeZone(icuZone(zone).release());
        icu::ParsePosition position(0);
        const UDate parsed = format.parse(input, position);
        // ICU stops happily before leftover text, so the whole input must be consumed:
        // "2025-03-01T10:00:30" against the pattern without seconds would otherwise lose its 30
        // seconds.
        if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
            continue;
        return Agent::ParsedDate{Date::fromSince1970(parsed / 1000.0), true};
    }
    return std::nullopt;
}

} // namespace

std::optional<Agent::ParsedDate> Agent::parseDate(const QString &text, const QTimeZone &zone)
{
    const QString plain = trimmed(text);
    // Once a text has the day form's shape, it is a day or nothing.
    if (plain.size() == 10 && plain.at(4) == QLatin1Char('-'))
        return dayForm(plain, zone);
    // The form that carries its own zone goes first; the caller's zone matters only for text
    // without one.
    if (auto date = internetForm(plain))
        return date;
    return fixedForm(plain, zone);
}
