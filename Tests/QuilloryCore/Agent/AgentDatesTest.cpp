/*
 * Pins down which texts Agent::parseDate reads as a date, which it refuses, and in which zone it
 * reads them. A table of texts runs through one loop with Berlin as the zone; two shorter tests
 * then change the zone and try a day that has no midnight. Expected moments are written with an
 * explicit offset and go through at(), so they depend neither on the parser under test nor on the
 * machine's zone.
 */
#include "Agent/Agent.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The text must carry an offset or Z: without one Qt would read it as local time and the expected
// value would shift with the machine.
Date at(const char *isoWithZone)
{
    return Date::fromDateTime(QDateTime::fromString(QLatin1String(isoWithZone), Qt::ISODateWithMs));
}

} // namespace

TEST(AgentParseDate, ReadsEachFormAndRefusesTheRest)
{
    const QTimeZone berlin("Europe/Berlin");
    struct Case {
        QString text;
        std::optional<Agent::ParsedDate> expected;
    };
    // Trimming takes spaces, tabs and the no-break space but not a line feed, so the second row
    // parses while "2025-07-01\n" at the end does not.
    const QList<Case> cases{
        // The day form: the start of the day in the zone.
        {"2025-07-01", Agent::ParsedDate{at("2025-07-01T00:00:00+02:00"), false}},
        {" \t2025-07-01\u00a0 ", Agent::ParsedDate{at("2025-07-01T00:00:00+02:00"), false}},
        {"2025-01-15", Agent::ParsedDate{at("2025-01-15T00:00:00+01:00"), false}},
        {"2024-02-29", Agent::ParsedDate{at("2024-02-29T00:00:00+01:00"), false}},
        // A month or day that does not exist is no day: nothing rolls over.
        {"2025-13-01", std::nullopt},
        {"2025-00-10", std::nullopt},
        {"2025-02-30", std::nullopt},
        {"2025-02-29", std::nullopt},
        {"2025-04-31", std::nullopt},
        {"2025-07-00", std::nullopt},
        {"0000-07-01", std::nullopt},
        // Ten characters with "-" fifth are a day or nothing.
        {"abcd-ef-gh", std::nullopt},
        {"2025-07-0x", std::nullopt},
        {"2025-7-1", std::nullopt},
        // Internet date-times keep their own zone.
        {"2025-07-01T09:30:00Z", Agent::ParsedDate{at("2025-07-01T09:30:00Z"), true}},
        {"2025-07-01 09:30:00Z", Agent::ParsedDate{at("2025-07-01T09:30:00Z"), true}},
        {"2025-07-01T09:30:00-05:00", Agent::ParsedDate{at("2025-07-01T14:30:00Z"), true}},
        {"2025-07-01T09:30:00.250+02:00", Agent::ParsedDate{at("2025-07-01T07:30:00.250Z"), true}},
        // The fixed forms are read in the zone.
        {"2025-07-01T09:30:00", Agent::ParsedDate{at("2025-07-01T09:30:00+02:00"), true}},
        {"2025-07-01T09:30", Agent::ParsedDate{at("2025-07-01T09:30:00+02:00"), true}},
        {"2025-07-01 09:30:15", Agent::ParsedDate{at("2025-07-01T09:30:15+02:00"), true}},
        {"2025-07-01 09:30", Agent::ParsedDate{at("2025-07-01T09:30:00+02:00"), true}},
        {"2025-12-01 09:30", Agent::ParsedDate{at("2025-12-01T09:30:00+01:00"), true}},
        // Anything else is no date.
        {"today", std::nullopt},
        {"", std::nullopt},
        {"2025-07-01T25:30", std::nullopt},
        {"2025-07-01T09:30:00Zjunk", std::nullopt},
        {"2025-07-01T09:30junk", std::nullopt},
        {"2025-07-01\n", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto parsed = Agent::parseDate(c.text, berlin);
        EXPECT_EQ(parsed.has_value(), c.expected.has_value()) << qPrintable(c.text);
        // The flags are compared first, so a mismatch is reported and the contents are looked at
        // only when both sides have some.
        if (parsed && c.expected) {
            EXPECT_EQ(parsed->date, c.expected->date) << qPrintable(c.text);
            EXPECT_EQ(parsed->hasTime, c.expected->hasTime) << qPrintable(c.text);
        }
    }
}

TEST(AgentParseDate, TheZoneMovesLocalFormsButNotInternetOnes)
{
    const QTimeZone tokyo("Asia/Tokyo");
    EXPECT_EQ(Agent::parseDate("2025-07-01", tokyo)->date, at("2025-07-01T00:00:00+09:00"));
    // 09:30 in Tokyo is 00:30Z, whereas the same digits with Z below stay 09:30Z.
    EXPECT_EQ(Agent::parseDate("2025-07-01 09:30", tokyo)->date, at("2025-07-01T09:30:00+09:00"));
    EXPECT_EQ(Agent::parseDate("2025-07-01T09:30:00Z", tokyo)->date, at("2025-07-01T09:30:00Z"));
    // An offset in seconds: three hours behind UTC, so 09:30 local is 12:30Z.
    const QTimeZone fixed = QTimeZone(-3 * 3600);
    EXPECT_EQ(Agent::parseDate("2025-07-01T09:30", fixed)->date, at("2025-07-01T12:30:00Z"));
}

TEST(AgentParseDate, ADayWhoseMidnightIsSkippedStartsAtItsFirstHour)
{
    // Santiago moved its clocks from midnight to 01:00 on 2024-09-08.
    const auto parsed = Agent::parseDate("2024-09-08", QTimeZone("America/Santiago"));
    ASSERT_TRUE(parsed);
    // 01:00 at -03:00 is 04:00Z, the same instant as the skipped midnight at the former offset of
    // -04:00.
    EXPECT_EQ(parsed->date, at("2024-09-08T01:00:00-03:00"));
}
} // namespace QUILLORY_UNITY_ID
