/*
 * Checks which dates, times and links TextDetector finds in English and Japanese text, and exactly
 * which characters each one covers. Most tests are tables: expectCases runs each text through
 * found(), turns every match into one line with describe() and compares the joined lines. All of
 * these use one fixed moment and zone, so phrases such as "tomorrow" have one right answer. The
 * remaining tests look at the fields directly, at the clock and zone, at very large inputs and at
 * random mixtures of words.
 */
#include "TextDetector.h"

#include <gtest/gtest.h>

#include <random>

namespace QUILLORY_UNITY_ID {

using TextDetector::Match;

namespace {

const QTimeZone berlin("Europe/Berlin");

// Wednesday 2025-03-12 10:00 in Berlin.
const Date now = Date::fromDateTime(QDateTime(QDate(2025, 3, 12), QTime(10, 0), berlin));

// Passes the fixed moment and zone, so results depend neither on the day of the run nor on the
// machine's settings.
QList<Match> found(const QString &text)
{
    return TextDetector::matches(text, now, berlin);
}

// Shows the moment as Berlin wall-clock time, which lets the tables be read without converting
// from UTC.
QString local(const std::optional<Date> &date)
{
    return date ? date->toDateTime(berlin).toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("none");
}

// One line of what a match carries, so a failing case shows all of it at once.
QString describe(const Match &m)
{
    // Start and length count UTF-16 units, as QString does. The cake emoji takes two, so "Friday
    // evening" after "🎂 party " starts at 9 and not at 8.
    QString line = QStringLiteral("%1,%2 ").arg(m.start).arg(m.length);
    if (m.kind == Match::Kind::link)
        return line + QStringLiteral("link ") + (m.url ? QString::fromUtf8(m.url->toEncoded()) : QStringLiteral("none"));
    // A day without a time is given as noon, so only the word "day" or "timed" tells it from a
    // real 12:00.
    line += local(m.date) + (m.hasTime ? QStringLiteral(" timed") : QStringLiteral(" day"));
    if (m.duration)
        line += QStringLiteral(" for %1s").arg(*m.duration);
    return line;
}

QStringList described(const QString &text)
{
    QStringList out;
    for (const Match &m : found(text))
        out << describe(m);
    return out;
}

struct Case {
    const char *text;
    QStringList expected;
};

// Joining a text's matches into one string checks their number, order and content in a single
// comparison. A text that should yield nothing compares as an empty string.
void expectCases(std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(described(QString::fromUtf8(c.text)).join(u" | ").toStdString(), c.expected.join(u" | ").toStdString())
            << c.text;
}

} // namespace

TEST(TextDetector, FindsTheSpansOfTheAcceptanceLines)
{
    // Now is Wednesday 12 March at 10:00. "at 9am" has passed today and moves to the 13th, and its
    // span includes the "at". "3 March" has passed this year and becomes 2026, while "4/15" is
    // read month first and is still ahead. "may" with no day number and "Saturn" are no dates.
    expectCases({
        {"Dentist tomorrow at 3pm", {"8,15 2025-03-13 15:00 timed"}},
        {"Pay rent Friday", {"9,6 2025-03-14 12:00 day"}},
        {"Call Ann next Wednesday 9:30", {"9,19 2025-03-19 09:30 timed"}},
        {"Book club 3 March", {"10,7 2026-03-03 12:00 day"}},
        {"Standup at 9am", {"8,6 2025-03-13 09:00 timed"}},
        {"Movie tonight", {"6,7 2025-03-12 20:00 timed"}},
        {"Call back in 2 hours", {"10,10 2025-03-12 12:00 timed"}},
        {"Meet 9 a.m", {"5,5 2025-03-13 09:00 timed"}},
        {"Taxes 4/15", {"6,4 2025-04-15 12:00 day"}},
        {"🎂 party Friday evening", {"9,14 2025-03-14 18:00 timed"}},
        {"明日15時に歯医者", {"0,5 2025-03-13 15:00 timed"}},
        {"午後3時に電話", {"0,4 2025-03-12 15:00 timed"}},
        {"今夜 映画", {"0,2 2025-03-12 20:00 timed"}},
        {"来週の月曜日 面談", {"0,6 2025-03-17 12:00 day"}},
        {"明日１０時半 打合せ", {"0,6 2025-03-13 10:30 timed"}},
        {"Read https://example.com/café tomorrow",
         {"5,24 link https://example.com/caf%C3%A9", "30,8 2025-03-13 12:00 day"}},
        {"Email ann@example.com about it", {"6,15 link mailto:ann@example.com"}},
        {"see example.org/docs.", {"4,16 link http://example.org/docs"}},
        {"Saturn notes, I may call", {}},
    });
}

TEST(TextDetector, MatchesCarryTheirFieldsExactly)
{
    const auto link = found(QStringLiteral("Read https://example.com/café tomorrow"));
    // The matches are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(link.size(), 2);
    EXPECT_EQ(link[0].kind, Match::Kind::link);
    // The address is percent-encoded, although the span still counts the characters as they stand
    // in the text.
    EXPECT_EQ(link[0].url, QUrl(QStringLiteral("https://example.com/caf%C3%A9")));
    EXPECT_FALSE(link[0].date);
    EXPECT_EQ(link[1].kind, Match::Kind::date);
    EXPECT_FALSE(link[1].url);

    const auto moment = found(QStringLiteral("in 90 minutes"));
    ASSERT_EQ(moment.size(), 1);
    // 90 minutes are added to the exact moment, giving 11:30 with no rounding.
    EXPECT_EQ(moment[0].date, now.adding(90 * 60));
}

TEST(TextDetector, ReadsEnglishDays)
{
    // "next Fri" is the coming Friday, the 14th; only today's own weekday moves on by a week.
    // "tues" is the 18th because the 11th is over, and "March 11" goes to 2026 for the same
    // reason. "29 February" has to wait for the next leap year, 2028. "Friday, March 21" gives one
    // match on the 21st, not the nearer Friday.
    expectCases({
        {"today", {"0,5 2025-03-12 12:00 day"}},
        {"TOMORROW", {"0,8 2025-03-13 12:00 day"}},
        {"day after tomorrow", {"0,18 2025-03-14 12:00 day"}},
        // Today's own weekday is today, bare or after "on" or "this"; after "next" it is a week on.
        {"Wednesday", {"0,9 2025-03-12 12:00 day"}},
        {"on wed", {"0,6 2025-03-12 12:00 day"}},
        {"this Wednesday", {"0,14 2025-03-12 12:00 day"}},
        {"next Wednesday", {"0,14 2025-03-19 12:00 day"}},
        {"next Fri", {"0,8 2025-03-14 12:00 day"}},
        {"tues", {"0,4 2025-03-18 12:00 day"}},
        {"Sun", {"0,3 2025-03-16 12:00 day"}},
        // With a year as written; without one, the next such day from today on.
        {"March 14th", {"0,10 2025-03-14 12:00 day"}},
        {"14th of March", {"0,13 2025-03-14 12:00 day"}},
        {"12 mar", {"0,6 2025-03-12 12:00 day"}},
        {"March 11", {"0,8 2026-03-11 12:00 day"}},
        {"March 14, 2027", {"0,14 2027-03-14 12:00 day"}},
        {"3 March 2024", {"0,12 2024-03-03 12:00 day"}},
        {"29 February", {"0,11 2028-02-29 12:00 day"}},
        {"2025-04-15", {"0,10 2025-04-15 12:00 day"}},
        {"4/15/2026", {"0,9 2026-04-15 12:00 day"}},
        {"3/1", {"0,3 2026-03-01 12:00 day"}},
        {"in 3 days", {"0,9 2025-03-15 12:00 day"}},
        {"in 2 weeks", {"0,10 2025-03-26 12:00 day"}},
        // A weekday before a written date gives way to it.
        {"Friday, March 21", {"0,16 2025-03-21 12:00 day"}},
    });
}

TEST(TextDetector, ReadsEnglishTimes)
{
    // At 10:00, "12pm" is noon today, while "12am" and "midnight" are the start of the 13th. Parts
    // of the day stand for fixed hours: morning 9:00, afternoon 15:00, evening 18:00 and night
    // 20:00.
    expectCases({
        // A time alone is its next occurrence: 9 has passed today, 21:30 has not.
        {"9pm", {"0,3 2025-03-12 21:00 timed"}},
        {"9 PM", {"0,4 2025-03-12 21:00 timed"}},
        {"9 p.m.", {"0,6 2025-03-12 21:00 timed"}},
        {"21:30", {"0,5 2025-03-12 21:30 timed"}},
        {"9:30am", {"0,6 2025-03-13 09:30 timed"}},
        {"12am", {"0,4 2025-03-13 00:00 timed"}},
        {"12pm", {"0,4 2025-03-12 12:00 timed"}},
        {"at noon", {"0,7 2025-03-12 12:00 timed"}},
        {"midnight", {"0,8 2025-03-13 00:00 timed"}},
        {"in 15 min", {"0,9 2025-03-12 10:15 timed"}},
        {"this evening", {"0,12 2025-03-12 18:00 timed"}},
        {"tomorrow morning", {"0,16 2025-03-13 09:00 timed"}},
        {"Thursday afternoon", {"0,18 2025-03-13 15:00 timed"}},
        {"Friday night", {"0,12 2025-03-14 20:00 timed"}},
        // The clocks skip 02:00-03:00 that night: the time lands the hour later, in the one span.
        {"March 30 2:30am", {"0,15 2025-03-30 03:30 timed"}},
    });
}

TEST(TextDetector, JoinsADayAndATimeInEitherOrder)
{
    // A day and a time side by side make one match that covers the words and commas between them:
    // "at 3pm on Friday" is a single span of 16. A bare hour is not moved to the afternoon, so
    // "tomorrow at 3" means 03:00, but "tonight at 9" means 21:00. Capitals make no difference.
    expectCases({
        {"3pm tomorrow", {"0,12 2025-03-13 15:00 timed"}},
        {"at 3pm on Friday", {"0,16 2025-03-14 15:00 timed"}},
        {"on Friday at 3pm", {"0,16 2025-03-14 15:00 timed"}},
        {"Friday, 3pm", {"0,11 2025-03-14 15:00 timed"}},
        {"March 14, 9am", {"0,13 2025-03-14 09:00 timed"}},
        {"2025-04-15 10:00", {"0,16 2025-04-15 10:00 timed"}},
        {"Next FRIDAY 9:30 PM", {"0,19 2025-03-14 21:30 timed"}},
        // An hour alone after "at" is taken as written, and only beside a day.
        {"tomorrow at 3", {"0,13 2025-03-13 03:00 timed"}},
        {"at 3 tomorrow", {"0,13 2025-03-13 03:00 timed"}},
        {"Gate at 3", {}},
        // Tonight's hours are evening hours.
        {"tonight at 9", {"0,12 2025-03-12 21:00 timed"}},
        // A part of the day needs a day; "morning" alone names none.
        {"Good morning", {}},
    });
}

TEST(TextDetector, GivesTheDurationOfARangeOrAFor)
{
    // The duration is in seconds. In "9-11am" the start shares the end's "am", but in "11-1pm" it
    // cannot share the "pm", as 23:00 would come after 13:00; it is read as 11:00 and gives 7200.
    // "9pm to 1am" runs past midnight for 4 hours, or 14400. In "tomorrow for 2 hours" the span
    // ends after "tomorrow", since the rest was not used.
    expectCases({
        {"Friday 9-11am", {"0,13 2025-03-14 09:00 timed for 7200s"}},
        {"tomorrow 11-1pm", {"0,15 2025-03-13 11:00 timed for 7200s"}},
        {"10am-2 tomorrow", {"0,15 2025-03-13 10:00 timed for 14400s"}},
        {"9pm to 1am", {"0,10 2025-03-12 21:00 timed for 14400s"}},
        {"tomorrow 9:00-10:30", {"0,19 2025-03-13 09:00 timed for 5400s"}},
        {"tomorrow at 3pm for 2 hours", {"0,27 2025-03-13 15:00 timed for 7200s"}},
        {"明日15時から17時", {"0,10 2025-03-13 15:00 timed for 7200s"}},
        {"午後3時〜5時", {"0,7 2025-03-12 15:00 timed for 7200s"}},
        // Without am or pm or minutes on either side it is no time at all.
        {"score 9-11", {}},
        // A day alone keeps no duration.
        {"tomorrow for 2 hours", {"0,8 2025-03-13 12:00 day"}},
    });
}

TEST(TextDetector, ReadsJapaneseDaysAndTimes)
{
    // Full-width digits are read like ordinary ones. "5日" alone is the next fifth, 5 April, while
    // "3日後" counts three days from today. A weekday in brackets after a date joins the span, so
    // "3月20日(木) 14時" covers 12 units, but "(メモ)" is no weekday and the span stops at 5. The
    // particle after "１２月２５日" stays outside.
    expectCases({
        {"明後日", {"0,3 2025-03-14 12:00 day"}},
        {"今晩", {"0,2 2025-03-12 20:00 timed"}},
        {"今朝", {"0,2 2025-03-12 09:00 timed"}},
        {"金曜", {"0,2 2025-03-14 12:00 day"}},
        {"水曜日", {"0,3 2025-03-12 12:00 day"}},
        // Weeks run from Monday: this week's Monday has passed, next week's Sunday is the 23rd.
        {"今週の月曜日", {"0,6 2025-03-10 12:00 day"}},
        {"来週日曜", {"0,4 2025-03-23 12:00 day"}},
        {"2026年1月5日", {"0,9 2026-01-05 12:00 day"}},
        {"3月1日", {"0,4 2026-03-01 12:00 day"}},
        {"１２月２５日に", {"0,6 2025-12-25 12:00 day"}},
        {"5日", {"0,2 2025-04-05 12:00 day"}},
        {"3日後", {"0,3 2025-03-15 12:00 day"}},
        {"2時間後", {"0,4 2025-03-12 12:00 timed"}},
        {"30分後", {"0,4 2025-03-12 10:30 timed"}},
        {"正午", {"0,2 2025-03-12 12:00 timed"}},
        {"午前9時", {"0,4 2025-03-13 09:00 timed"}},
        {"18時45分", {"0,6 2025-03-12 18:45 timed"}},
        {"明日の朝", {"0,4 2025-03-13 09:00 timed"}},
        {"金曜夕方", {"0,4 2025-03-14 18:00 timed"}},
        {"明日 昼", {"0,4 2025-03-13 12:00 timed"}},
        {"今夜9時", {"0,4 2025-03-12 21:00 timed"}},
        {"3月20日(木) 14時", {"0,12 2025-03-20 14:00 timed"}},
        {"3月20日（木曜日）", {"0,10 2025-03-20 12:00 day"}},
        {"3月20日(メモ)", {"0,5 2025-03-20 12:00 day"}},
        {"会議は15時", {"3,3 2025-03-12 15:00 timed"}},
        // Spans of time, not points in it.
        {"2時間", {}},
        {"3日間", {}},
    });
}

TEST(TextDetector, MatchesWholeWordsAndValidDaysOnly)
{
    // A letter or digit touching an expression spoils it, as in "a9pm" and "tomorrow3", though
    // "Saturday's" still gives its first 8 characters. Days and hours that do not exist, such as
    // 31 April or 25:00, are dropped, not moved to a neighbouring value. In "Friday\n3pm" the time
    // stands alone and therefore means today, not Friday.
    expectCases({
        {"Saturday's plan", {"0,8 2025-03-15 12:00 day"}},
        {"Saturnalia mondays", {}},
        {"may 5", {"0,5 2025-05-05 12:00 day"}},
        {"I may 2x", {}},
        {"a9pm", {}},
        {"tomorrow3", {}},
        {"9:30x", {}},
        {"31 April", {}},
        {"2025-02-30", {}},
        {"13pm", {}},
        {"25:00", {}},
        {"10:75", {}},
        {"1/2/3/4", {}},
        {"4/15/", {}},
        {"v1.9pm", {}},
        {"32 March", {}},
        // The day part stands even when the time beside it is no time.
        {"Friday 9:30x", {"0,6 2025-03-14 12:00 day"}},
        // Line breaks do not join a day to a time.
        {"Friday\n3pm", {"0,6 2025-03-14 12:00 day", "7,3 2025-03-12 15:00 timed"}},
    });
}

TEST(TextDetector, FindsLinksWithoutTheirSurroundingPunctuation)
{
    // A closing bracket stays in the link only if its partner is inside too: "Foo_(bar))." keeps
    // the first ")" and leaves the second and the full stop to the sentence. Text without a scheme
    // gets http, and a mail address gets mailto. Scheme and host become lower case, but the path
    // keeps its capitals. For "bücher.example" the host is converted to its ASCII form, while the
    // length of 24 still measures the original text.
    expectCases({
        {"https://example.com", {"0,19 link https://example.com"}},
        {"HTTP://Example.COM/Path?q=a b", {"0,27 link http://example.com/Path?q=a"}},
        {"go to www.example.net, now", {"6,15 link http://www.example.net"}},
        {"(see https://en.example.org/wiki/Foo_(bar)).", {"5,37 link https://en.example.org/wiki/Foo_(bar)"}},
        {"[https://example.com/a]", {"1,21 link https://example.com/a"}},
        {"“https://example.com/x”!", {"1,21 link https://example.com/x"}},
        {"https://example.com/a?b=1&c=\"d\"", {"0,28 link https://example.com/a?b=1&c="}},
        {"example.co.uk:8080/x?y#z", {"0,24 link http://example.co.uk:8080/x?y#z"}},
        {"mail Ann.Lee+work@mail.example.de.", {"5,28 link mailto:Ann.Lee+work@mail.example.de"}},
        {"詳細はhttps://example.com/を参照", {"3,20 link https://example.com/"}},
        {"https://bücher.example/ä ö", {"0,24 link https://xn--bcher-kva.example/%C3%A4"}},
        // Not links: no known domain, no host, a dotted abbreviation, a version, half an address.
        {"notes.txt", {}},
        {"e.g. this", {}},
        {"version 1.2.3", {}},
        {"https:// nothing", {}},
        {"ann@localhost", {}},
        {"@example.com", {}},
        {"x.example.com", {"0,13 link http://x.example.com"}},
        {"ftp.example.com/ftp://x", {"0,23 link http://ftp.example.com/ftp://x"}},
    });
}

TEST(TextDetector, ReadsNoDateInsideALink)
{
    // The day in the first link belongs to the address, so "at 3pm" after it stands alone and
    // means today. In the second text the link separates "tomorrow" from "9am", so they stay two
    // matches; 9:00 has passed today, which puts the time on the 13th by itself.
    expectCases({
        {"https://example.com/2025-04-15/tomorrow at 3pm",
         {"0,39 link https://example.com/2025-04-15/tomorrow", "40,6 2025-03-12 15:00 timed"}},
        {"tomorrow example.com/4/15 9am",
         {"0,8 2025-03-13 12:00 day", "9,16 link http://example.com/4/15", "26,3 2025-03-13 09:00 timed"}},
    });
}

TEST(TextDetector, TakesNowFromTheClockByDefault)
{
    // Takes the place of the process's clock, so a call without a moment still has a predictable
    // answer.
    VirtualClock clock(now);
    ScopedClock scoped(clock);
    const auto result = TextDetector::matches(QStringLiteral("in 2 hours"));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].date, now.adding(7200));
    clock.advance(60);
    // The clock is read afresh on each call: 60 seconds later the result is 7200 + 60 seconds
    // after the first moment.
    EXPECT_EQ(TextDetector::matches(QStringLiteral("in 2 hours"))[0].date, now.adding(7260));
}

TEST(TextDetector, WorksOutDaysInTheZoneGiven)
{
    // Late on Wednesday in Berlin is Thursday morning in Tokyo.
    const QTimeZone tokyo("Asia/Tokyo");
    // 23:30 in Berlin is 22:30 UTC and 07:30 on the 13th in Tokyo, so "today" names two different
    // days. In Berlin 21:00 is already over, but the written "today" keeps it on the 12th.
    const Date late = Date::fromDateTime(QDateTime(QDate(2025, 3, 12), QTime(23, 30), berlin));
    const auto there = TextDetector::matches(QStringLiteral("today 9pm"), late, tokyo);
    const auto here = TextDetector::matches(QStringLiteral("today 9pm"), late, berlin);
    ASSERT_EQ(there.size(), 1);
    ASSERT_EQ(here.size(), 1);
    EXPECT_EQ(there[0].date->toDateTime(tokyo), QDateTime(QDate(2025, 3, 13), QTime(21, 0), tokyo));
    EXPECT_EQ(here[0].date->toDateTime(berlin), QDateTime(QDate(2025, 3, 12), QTime(21, 0), berlin));
}

TEST(TextDetector, SurvivesPathologicalInput)
{
    // More than a million letters form one long word that matches nothing, and the day after it
    // must still be found at its exact position. Work that grew with the square of the length
    // would make this and the following inputs extremely slow.
    const QString letters(1 << 20, u'a');
    EXPECT_EQ(described(letters + QStringLiteral(" tomorrow")),
              QStringList{QStringLiteral("%1,8 2025-03-13 12:00 day").arg(letters.size() + 1)});

    // A number of 100000 digits fits no integer type and must not become a time. The start of
    // "9pm" is 3 for "in ", 7 for " hours ", 1 for the last blank and both numbers: 200011.
    const QString digits(100000, u'7');
    EXPECT_EQ(described(QStringLiteral("in ") + digits + QStringLiteral(" hours ") + digits + QStringLiteral(" 9pm")),
              QStringList{QStringLiteral("%1,3 2025-03-12 21:00 timed").arg(2 * digits.size() + 11)});

    const int depth = 100000;
    // Every closing bracket has its partner before the link and not in it, so all 100000 are cut
    // off and the 20 characters of the address remain.
    const QString deep = QString(depth, u'(') + QStringLiteral("https://example.com/") + QString(depth, u')');
    EXPECT_EQ(described(deep), QStringList{QStringLiteral("%1,20 link https://example.com/").arg(depth)});

    // Each piece looks like the beginning of a time or a range and then breaks off, so many
    // attempts start and none may succeed.
    QString mixed;
    for (int i = 0; i < 50000; ++i)
        mixed += QStringLiteral("at on 9-");
    EXPECT_TRUE(found(mixed).isEmpty());

    // One dotted chain of 100000 labels that never ends in a known domain, so it must yield no
    // link.
    QString hosts;
    for (int i = 0; i < 100000; ++i)
        hosts += QStringLiteral("a.");
    EXPECT_TRUE(found(hosts).isEmpty());
}

TEST(TextDetector, SpansNeverOverlapAndStayInsideTheText)
{
    const QStringList pieces = {
        QStringLiteral("tomorrow"), QStringLiteral("at"),      QStringLiteral("3pm"),     QStringLiteral("on"),
        QStringLiteral("Friday"),   QStringLiteral(","),       QStringLiteral("9-11am"),  QStringLiteral("4/15"),
        QStringLiteral("明日"),     QStringLiteral("15時"),    QStringLiteral("の"),      QStringLiteral("朝"),
        QStringLiteral("example.com/"), QStringLiteral("https://"), QStringLiteral("ann@"), QStringLiteral("("),
        QStringLiteral(")"),        QStringLiteral("."),       QStringLiteral("in"),      QStringLiteral("2"),
        QStringLiteral("hours"),    QStringLiteral("March"),   QStringLiteral("14th"),    QStringLiteral("🎂"),
        QStringLiteral("for"),      QStringLiteral("noon"),    QStringLiteral("next"),    QStringLiteral("2025-03-14"),
    };
    // The fixed seed repeats the same sequence, so a failing text can be produced again.
    std::mt19937 random(20250312);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    // With no blank between them, pieces run together into forms such as "at3pm", which no table
    // above lists.
    std::uniform_int_distribution<int> gap(0, 2);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int n = 0; n < 12; ++n) {
            text += pieces[pick(random)];
            text += QString(gap(random), u' ');
        }
        int previousEnd = 0;
        for (const Match &m : found(text)) {
            // Matches come in the order of the text. One may start exactly where the last ended,
            // but not before.
            EXPECT_GE(m.start, previousEnd) << text.toStdString();
            EXPECT_GT(m.length, 0) << text.toStdString();
            EXPECT_LE(m.start + m.length, text.size()) << text.toStdString();
            // The kind and the filled fields have to agree in both directions: a date match always
            // has a date and a link match never does.
            EXPECT_EQ(m.kind == Match::Kind::date, m.date.has_value()) << text.toStdString();
            EXPECT_EQ(m.kind == Match::Kind::link, m.url.has_value() && m.url->isValid()) << text.toStdString();
            previousEnd = m.start + m.length;
        }
    }
}
} // namespace QUILLORY_UNITY_ID
