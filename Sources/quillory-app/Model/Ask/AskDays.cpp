// Days and times read out of a question, and yes-or-no answers about one day.
#include "Model/Ask/AskBox.h"

#include "Agent/Agent.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskDesk.h"
#include "Model/Ask/AskText.h"
#include "Model/Ask/AskTexts.h"
#include "Model/DisplayTime.h"
#include "Model/When.h"
#include "TextDetector.h"
#include "WallTime.h"

namespace {

// A span from now, a bare hour after "at", and the words that show a time of day.
const QString spanPattern = QStringLiteral("(?i)\\bin\\s+(\\d+)\\s*(minute|min|hour|hr)s?\\b|(\\d+)\\s*(分|時間)後");
// The ":" in the lookahead keeps the match from falling back. In "at 10:30 am" the "am" rules out
// the match with minutes, and without the ":" the pattern would settle for "at 10".
const QString hourPattern = QStringLiteral("(?i)\\bat\\s+(\\d{1,2})(?::(\\d\\d))?\\b(?!\\s*(?:am|pm|a\\.m|p\\.m|:))");
// Tells heard whether a recognised date also names a time. "Tomorrow at 5" and "tomorrow evening"
// pass, while "tomorrow" alone gives only a day.
const QString timeWordsPattern =
    QStringLiteral("\\d\\s*(:\\d\\d|am|pm|a\\.m|p\\.m)|\\bat\\s+\\d|\\d\\s*-\\s*\\d|時|朝|昼|夕方|夜|今晩|morning|afternoon|evening|tonight|noon|midnight|night");

// onDay compares these with the start of the lower-cased question, so they must be lower case
// themselves. The space after "am i" keeps "am in" from matching.
const QStringList openings{QStringLiteral("do i have"), QStringLiteral("do we have"), QStringLiteral("is there"),
                           QStringLiteral("have i got"), QStringLiteral("am i ")};

// Words that name a time rather than a thing. May has no entry.
const QSet<QString> dayWords{
    QStringLiteral("monday"),   QStringLiteral("tuesday"),  QStringLiteral("wednesday"), QStringLiteral("thursday"),
    QStringLiteral("friday"),   QStringLiteral("saturday"), QStringLiteral("sunday"),    QStringLiteral("tomorrow"),
    QStringLiteral("today"),    QStringLiteral("tonight"),  QStringLiteral("morning"),   QStringLiteral("afternoon"),
    QStringLiteral("evening"),  QStringLiteral("night"),    QStringLiteral("week"),      QStringLiteral("weekend"),
    QStringLiteral("next"),     QStringLiteral("this"),     QStringLiteral("day"),       QStringLiteral("appointment"),
    QStringLiteral("appointments"), QStringLiteral("appt"), QStringLiteral("meeting"),   QStringLiteral("meetings"),
    QStringLiteral("event"),    QStringLiteral("events"),   QStringLiteral("plans"),     QStringLiteral("plan"),
    QStringLiteral("january"),  QStringLiteral("february"), QStringLiteral("march"),     QStringLiteral("april"),
    QStringLiteral("june"),     QStringLiteral("july"),     QStringLiteral("august"),    QStringLiteral("september"),
    QStringLiteral("october"),  QStringLiteral("november"), QStringLiteral("december"),  QStringLiteral("jan"),
    QStringLiteral("feb"),      QStringLiteral("mar"),      QStringLiteral("apr"),       QStringLiteral("jun"),
    QStringLiteral("jul"),      QStringLiteral("aug"),      QStringLiteral("sep"),       QStringLiteral("sept"),
    QStringLiteral("oct"),      QStringLiteral("nov"),      QStringLiteral("dec"),
};

// A whole number written in ASCII digits that fits; none otherwise.
std::optional<qint64> whole(const QString &text)
{
    // Fifteen digits stay far below the limit of qint64, so the loop needs no overflow check, and
    // heard can still multiply the result by 60.
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        // Digits of other scripts, such as full-width ones, are refused, because the sum below
        // counts from ASCII zero.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The fixed locale keeps the form independent of the user's settings. Agent::parseDate has to read
// this text back in onDay and propose.
QString stamp(Date date, bool time, const QTimeZone &zone)
{
    return AskText::format(date, time ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd"), "en_US_POSIX", zone);
}

// "Today", "Tomorrow" and "Yesterday" inside a sentence.
QString low(const QString &word)
{
    // The whole label has to match, so any other label keeps its capitals.
    if (word == QLatin1String("Today") || word == QLatin1String("Tomorrow") || word == QLatin1String("Yesterday"))
        return word.toLower();
    return word;
}

// The start wins over the due date, and an item with neither gives an empty string. All-day and
// date-only values pass through When::floating first, because they name a calendar day and not a
// moment.
QString at(const Item &item, Date now)
{
    if (item.start) {
        if (item.allDay)
            return low(When::day(When::floating(*item.start), now)) + QStringLiteral(", all day");
        return low(When::day(*item.start, now)) + QStringLiteral(" at ") + When::time(*item.start);
    }
    if (item.due) {
        if (item.dueIsDateOnly)
            return low(When::day(When::floating(*item.due), now));
        return low(When::day(*item.due, now)) + QStringLiteral(" at ") + When::time(*item.due);
    }
    return QString();
}

// Compares whole words, not parts: "dentist" is found in "Dentist, 2nd visit" but not in
// "Dentists". The wanted words must be lower case, as AskBox::words makes those of the title.
bool sharesWord(const QString &title, const QSet<QString> &wanted)
{
    const QStringList words = AskBox::words(title);
    return std::any_of(words.cbegin(), words.cend(), [&](const QString &word) { return wanted.contains(word); });
}

} // namespace

// Tries three readings in order, and the first that succeeds decides: a span from now, a date from
// the detector, then a bare hour. The result is text in the display zone, with a time only where
// hasTime is set.
std::optional<AskBox::Phrase> AskBox::heard(const QString &text) const
{
    const QTimeZone zone = model.time().zone();
    const Date now = Date::now();

    // 1. A span from now.
    if (const auto spans = AskText::search(spanPattern, text, false, 1); spans && !spans->isEmpty()) {
        const AskText::Match &span = spans->first();
        // The English form fills groups 0 and 1 and the Japanese form groups 2 and 3, with the
        // other pair left null. "In 2 hours" gives "2" and "hour", and "30分後" gives "30" and "分".
        const QString number = span.groups.value(0).isNull() ? span.groups.value(2) : span.groups.value(0);
        const QString unit = span.groups.value(1).isNull() ? span.groups.value(3) : span.groups.value(1);
        const std::optional<qint64> count = whole(number);
        if (count && !unit.isEmpty()) {
            // "Hour" and "hr" both start with h, and every other unit except 時間 counts as minutes.
            // So "in 2 hours" becomes 120 minutes.
            const bool hours = AskText::lower(unit).startsWith(QLatin1Char('h')) || unit == QStringLiteral("時間");
            const qint64 minutes = hours ? *count * 60 : *count;
            return Phrase{stamp(now.adding(double(minutes) * 60), true, zone), std::nullopt, true};
        }
    }

    // 2. A date the detector recognises, read in the display zone.
    const std::optional<QList<AskText::Match>> compiled = AskText::search(hourPattern, QString());
    // Both remaining steps need hourPattern. A search that gives none, rather than an empty list,
    // skips them and heard finds nothing.
    if (compiled) {
        for (const TextDetector::Match &match : TextDetector::matches(text, now, zone)) {
            if (match.kind != TextDetector::Match::Kind::date)
                continue;
            // A date match without a date, or with a range outside the text, ends the loop without
            // trying later matches. The bare-hour step below still gets its turn.
            if (!match.date || match.start < 0 || match.start + match.length > text.size())
                break;
            const QString part = text.mid(match.start, match.length);
            Date date = *match.date;
            const auto bare = AskText::search(hourPattern, part, false, 1);
            // "Tomorrow at 5" read as 05:00 moves on to 17:00. One already read as 17:00 is
            // outside the range and stays, and so does "at 5 am", which hourPattern does not
            // match.
            const int hour = date.toDateTime(zone).time().hour();
            // "at 5" means five in the afternoon.
            if (bare && !bare->isEmpty() && hour >= 1 && hour <= 6)
                date = date.adding(12 * 3600);
            const auto timeWords = AskText::search(timeWordsPattern, part, true, 1);
            const bool showsTime = timeWords && !timeWords->isEmpty();
            std::optional<QString> end;
            // Counted from the date after the afternoon shift, so the end moves with the start:
            // 17:00 and a duration of 3600 seconds give 18:00.
            if (showsTime && match.duration && *match.duration > 0)
                end = stamp(date.adding(*match.duration), true, zone);
            return Phrase{stamp(date, showsTime, zone), end, showsTime};
        }

        // 3. A bare hour: today at that hour, or tomorrow once it has passed.
        if (const auto hours = AskText::search(hourPattern, text, false, 1); hours && !hours->isEmpty()) {
            const std::optional<qint64> hour = whole(hours->first().groups.value(0));
            // Hours 0 and 24 or more are not taken as a time, and heard then finds nothing.
            if (!hour || *hour < 1 || *hour > 23)
                return std::nullopt;
            const QString minuteText = hours->first().groups.value(1);
            const std::optional<qint64> minute = minuteText.isNull() ? std::optional<qint64>(0) : whole(minuteText);
            if (!minute)
                return std::nullopt;
            // "At 5" becomes 17, while "at 7" and "at 17" stay as they are.
            const int wanted = int(*hour < 7 ? *hour + 12 : *hour);
            const QDate today = now.toDateTime(zone).date();
            std::optional<Date> date = WallTime::at(today, wanted, int(*minute), zone);
            if (!date)
                return std::nullopt;
            // At 18:00, "at 5" means 17:00 tomorrow. It is built from tomorrow's date instead of
            // adding 24 hours, so the clock still shows 17:00 when the clocks change in between.
            if (*date < now)
                date = WallTime::at(today.addDays(1), wanted, int(*minute), zone);
            if (!date)
                return std::nullopt;
            return Phrase{stamp(*date, true, zone), std::nullopt, true};
        }
    }
    return std::nullopt;
}

// Gives none until the question has a fitting opening, a readable day and something to look for,
// so that it can be answered another way. After that it looks at the day itself first, and
// searches for a later time only if nothing there matches.
std::optional<AskBox::Answer> AskBox::onDay(const QString &question, const QUuid &turn)
{
    if (!model.askDesk)
        return std::nullopt;
    const QString lowered = AskText::lower(question);
    if (std::none_of(openings.cbegin(), openings.cend(), [&](const QString &opening) { return lowered.startsWith(opening); }))
        return std::nullopt;
    const std::optional<Phrase> phrase = heard(question);
    if (!phrase)
        return std::nullopt;
    const std::optional<Agent::ParsedDate> parsed = Agent::parseDate(phrase->start, model.time().zone());
    if (!parsed)
        return std::nullopt;
    QSet<QString> wanted = keys(AskText::words(lowered));
    // What is left is the thing asked about: of "dentist", "appointment" and "tomorrow" only
    // "dentist" stays. If nothing is left, there is no title to match and no direct answer.
    wanted.removeIf([](const QString &word) { return dayWords.contains(word); });
    if (wanted.isEmpty())
        return std::nullopt;
    // Set only after the checks above, so a question that is passed on does not show this progress
    // line.
    working(turn, AskTexts::readingCalendar);
    const Date now = Date::now();
    const QString label = low(When::day(parsed->date, now));

    QList<Item> onThatDay;
    try {
        const QList<AskDesk::AskDay> days = model.askDesk->askDays(parsed->date, 1);
        if (!days.isEmpty())
            onThatDay = days.first().items;
    } catch (...) {
    }
    QList<Item> matches;
    for (const Item &item : std::as_const(onThatDay)) {
        if (sharesWord(item.title, wanted))
            matches << item;
    }
    if (!matches.isEmpty()) {
        // Cut before the sentences are built, so the text and the items under it show the same
        // three at most.
        matches = matches.mid(0, 3);
        QStringList parts;
        for (const Item &item : std::as_const(matches))
            parts << QStringLiteral("“") + item.title + QStringLiteral("” is ") + at(item, now) + QLatin1Char('.');
        return Answer{QStringLiteral("Yes. ") + parts.join(QLatin1Char(' ')), matches};
    }

    // Nothing that day: the next time the wanted thing comes up.
    QStringList sorted(wanted.cbegin(), wanted.cend());
    // A QSet has no fixed order. Sorting keeps the order of the searches and the words quoted in
    // the answer the same from run to run.
    std::sort(sorted.begin(), sorted.end());
    QList<Item> collected;
    QSet<QString> ids;
    for (const QString &word : std::as_const(sorted)) {
        const QList<Item> found = guardedSearch(word);
        // Calendar items are collected before reminders for each word, and the stable sort below
        // keeps that order when two of them have the same time.
        for (Source app : {Source::calendar, Source::reminders}) {
            for (const Item &item : found) {
                // The search may return items whose title lacks the word, so the title is tested
                // again. The ids stop an item found by two words from being listed twice.
                if (item.source != app || item.done || !sharesWord(item.title, wanted) || ids.contains(item.id))
                    continue;
                // Items with neither a start nor a due date are left out here, and the sort below
                // relies on this when it reads the due date of an item without a start.
                const std::optional<Date> when = item.start ? item.start : item.due;
                if (!when || *when < now)
                    continue;
                ids.insert(item.id);
                collected << item;
            }
        }
    }
    std::stable_sort(collected.begin(), collected.end(),
                     [](const Item &a, const Item &b) { return (a.start ? *a.start : *a.due) < (b.start ? *b.start : *b.due); });
    const QString text = sorted.join(QLatin1Char(' '));
    if (collected.isEmpty())
        return Answer{QStringLiteral("Nothing with “") + text + QStringLiteral("” on ") + label + QLatin1Char('.'), {}};
    // After the sort this is the earliest match still to come, and the only item shown with the
    // answer.
    const Item &next = collected.first();
    return Answer{QStringLiteral("No, nothing with “") + text + QStringLiteral("” on ") + label + QStringLiteral(". “") + next.title +
                      QStringLiteral("” is ") + at(next, now) + QLatin1Char('.'),
                  {next}};
}
