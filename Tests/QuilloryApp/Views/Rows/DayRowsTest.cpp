// What event and reminder rows show: the time column, the detail lines, the map button and the
// due wording, worked out without a window.
#include "QuilloryApp/Support/PageFixture.h"

#include "Views/Rows/EventRow.h"
#include "Views/Rows/ReminderRow.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

using PageFixture::berlin;

// Fixes the day, so that words such as Tomorrow come out the same on each run. The expected texts
// place now on 13 March, since the 14th reads Tomorrow.
class DayRowsTest : public PageFixture::Test {
protected:
    DayRowsTest() : Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    const Date now = instant;
};

} // namespace

TEST_F(DayRowsTest, EventRowsTimeColumnDetailAndMapButton)
{
    // The length is in hours: 0.5 runs from 1:30 to 2:00 PM, while the dentist below, given none,
    // lasts one hour.
    Item call = event(QStringLiteral("call"), berlin(3, 14, 13, 30), 0.5);
    call.container = QString();
    Item dentist = event(QStringLiteral("dentist"), berlin(3, 13, 10));
    dentist.snippet = QStringLiteral("Smile Dental, 3rd St");
    dentist.container = QStringLiteral("Home");
    Item video = dentist;
    video.snippet = QStringLiteral("https://meet.example.com/abc");
    Item holiday = event(QStringLiteral("holiday"), berlin(3, 15), 24, true);
    holiday.container = QStringLiteral("Family");
    Item startless = call;
    // Only the start goes; the end stays, so the second column can still say 2:00 PM.
    startless.start = std::nullopt;

    // The third flag after the item puts the day into the column: the call then reads Tomorrow and
    // 1:30 PM instead of 1:30 PM and 2:00 PM, so the end gives way to the start. The detail joins
    // place, people and calendar with dots and leaves out what is empty. A web address as the
    // place gets no map.
    const struct {
        const char *what;
        EventRow row;
        QString first;
        QString second;
        QString detail;
        std::optional<QString> map;
    } cases[] = {
        {"no place, people or calendar", {call}, "1:30 PM", "2:00 PM", "", std::nullopt},
        {"a street and people", {dentist, false, false, false, {"Dana Reyes", "Jo Park"}}, "10:00 AM", "11:00 AM",
         "Smile Dental, 3rd St · with Dana Reyes, Jo Park · Home", QStringLiteral("Smile Dental, 3rd St")},
        {"a meeting link", {video}, "10:00 AM", "11:00 AM", "https://meet.example.com/abc · Home", std::nullopt},
        {"all day with its day", {holiday, false, false, true}, "Saturday", "All day", "Family", std::nullopt},
        {"all day", {holiday}, "All day", "", "Family", std::nullopt},
        {"with its day", {call, false, false, true}, "Tomorrow", "1:30 PM", "", std::nullopt},
        {"with its day but no start", {startless, false, false, true}, "10:30 AM", "2:00 PM", "", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.row.timeFirst(now), c.first);
        EXPECT_EQ(c.row.timeSecond(), c.second);
        EXPECT_EQ(c.row.detail(), c.detail);
        EXPECT_EQ(c.row.mapPlace(), c.map);
    }
    EXPECT_EQ(EventRow{dentist}.mapHelp(), QStringLiteral("Show Smile Dental, 3rd St in Maps"));
}

TEST_F(DayRowsTest, ReminderRowsDetailAndDue)
{
    Item plain = reminder(QStringLiteral("plain"), berlin(3, 13, 15));
    plain.container = QStringLiteral("Home");
    Item noted = plain;
    noted.snippet = QStringLiteral("Ask about the cleaning");
    Item undated = plain;
    undated.due = std::nullopt;
    // The last argument makes it due on a day without a time, so the row says Tomorrow and no
    // hour.
    Item tomorrow = reminder(QStringLiteral("friday"), berlin(3, 14), true);

    // The first flag after the item shows the due time and the second the list's name: the noted
    // reminder has the first off and so an empty due, though it is due at 3:00 PM.
    const struct {
        const char *what;
        ReminderRow row;
        QString detail;
        QString due;
    } cases[] = {
        {"no note, no list", {plain, true, false}, "", "3:00 PM"},
        {"its list", {plain, true, true}, "Home", "3:00 PM"},
        {"note and list", {noted, false, true}, "Ask about the cleaning · Home", ""},
        {"no due date", {undated, true, false}, "", ""},
        {"a day alone", {tomorrow, true, false}, "", "Tomorrow"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.row.detail(), c.detail);
        EXPECT_EQ(c.row.due(now), c.due);
    }
}

} // namespace QUILLORY_UNITY_ID
