/*
 * Pins the content of the demo tables: counts, ids, titles, dates and the links between rows of
 * different sources. The fixture sets a virtual clock to noon on a fixed June day and makes New
 * York the zone of the demo dates, so that expected times can be written as plain text. The tables
 * work out their dates from the clock when they are read, so a test that moves the clock has to
 * read them again. Some tests call the raw table functions and others go through items(), which
 * for chats also fills in names from the contacts.
 */
#include "Demo/Demo.h"

#include "Clock.h"
#include "Demo/DemoDates.h"
#include "Demo/DemoFiles.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Used both to build the test times and to print the results, so the machine's own time zone does
// not matter.
const QTimeZone newYork("America/New_York");

// A day with no daylight-saving change within two weeks either side.
Date localTime(int hour, int minute, int dayOfMonth = 10)
{
    return Date::fromDateTime(QDateTime(QDate(2026, 6, dayOfMonth), QTime(hour, minute), newYork));
}

// A missing date becomes "none", so a comparison fails with readable text instead of reading an
// empty optional. The year is left out.
QString clockTime(std::optional<Date> date)
{
    return date ? date->toDateTime(newYork).toString(QStringLiteral("MM-dd HH:mm:ss")) : QStringLiteral("none");
}

// Reads all tables afresh at the clock's present time, source after source, keeping the order of
// rows within each.
QList<Item> everything()
{
    QList<Item> all;
    const Demo demo;
    for (Source source : SourceInfo::allCases())
        all += demo.items(source);
    return all;
}

// Returns a copy, so the result stays valid when the list passed in was a temporary. With
// duplicate ids the first row wins.
std::optional<Item> find(const QList<Item> &items, const QString &id)
{
    for (const Item &item : items) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

class DemoTables : public ::testing::Test {
protected:
    // The clock is declared before the scope object that refers to it, so it outlives that object.
    VirtualClock clock{localTime(12, 0)};
    ScopedClock scopedClock{clock};
    DemoDates::ScopedZone zone{newYork};
};

TEST_F(DemoTables, EverySourceGetsItsTableInCatalogueOrderWithTheSameIdsOnEveryRead)
{
    // Indexed by the numeric value of the source, so a source added or moved in the enumeration
    // needs its count at the same place here, and a new total below.
    const QList<int> expected{17, 9, 6, 9, 3, 3, 8, 2, 0, 1, 10, 9, 6, 6, 15, 3, 2, 2, 3, 2, 4, 3, 1, 1, 2, 1, 1, 2, 1, 1};
    const Demo demo;
    int total = 0;
    for (Source source : SourceInfo::allCases()) {
        const QList<Item> items = demo.items(source);
        EXPECT_EQ(items.size(), expected[int(source)]) << rawValue(source).toStdString();
        for (const Item &item : items) {
            EXPECT_EQ(item.source, source) << item.id.toStdString();
            // Finder rows may instead carry their own url as the id, so there the id changes when
            // the url does.
            EXPECT_TRUE(item.id.startsWith(rawValue(source) + QStringLiteral(":demo-")) ||
                        (source == Source::finder && item.id == QStringLiteral("finder:") + item.url.value_or(QString())))
                << item.id.toStdString();
        }
        total += int(items.size());
    }
    EXPECT_EQ(total, 133);

    // Read again later the same day: the same rows; only capped dates may move.
    const QList<Item> first = everything();
    // From noon to 15:00, so the day stays the same and day-based rows must not move.
    clock.advance(3 * 3600);
    const QList<Item> second = everything();
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(first.size(), second.size());
    QSet<QString> ids;
    for (qsizetype i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].id, second[i].id);
        EXPECT_EQ(first[i].title, second[i].title);
        EXPECT_EQ(first[i].unread, second[i].unread);
        EXPECT_EQ(first[i].start, second[i].start);
        ids.insert(first[i].id);
    }
    // The set drops duplicates, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(ids.size(), first.size()) << "ids are unique";

    // These include the members of the seeded projects, the steps of the draft plan and the
    // private ids. Those are looked up by id, so renaming a row here means changing them too.
    for (const char *id :
         {"notes:demo-shelf", "stickies:demo-shelf", "reminders:demo-plugs", "calendar:demo-hardware", "notes:demo-trip", "numbers:demo-trip",
          "textedit:demo-packing", "reminders:demo-flights", "calendar:demo-flight", "calendar:demo-kyoto", "notes:demo-party",
          "notes:demo-rings", "notes:demo-passport", "textedit:demo-offer", "reminders:demo-yuzu", "textedit:demo-toast",
          "numbers:demo-budget", "pages:demo-proposal", "pages:demo-program", "safari:demo-oak", "safari:demo-shelves", "safari:demo-jr",
          "safari:demo-arashiyama", "safari:demo-ryokan", "safari:demo-brackets", "icloud:demo-floor", "chrome:demo-anchors",
          "contacts:demo-alex", "stickies:demo-dentist", "stickies:demo-groceries"})
        EXPECT_TRUE(ids.contains(QLatin1String(id))) << id;

    QSet<QString> unread;
    for (const Item &item : first) {
        if (item.unread)
            unread.insert(item.id);
    }
    EXPECT_EQ(unread, (QSet<QString>{"safari:demo-shelves", "safari:demo-ryokan", "safari:demo-curry", "messages:demo-dana",
                                     "messages:demo-alex", "messages:demo-mom", "mail:demo-dates", "mail:demo-ship", "calls:demo-1"}));
    // Compared as a list, so the order counts, unlike for the unread rows.
    EXPECT_EQ(Demo::privateIDs(), (QStringList{"contacts:demo-alex", "notes:demo-party", "notes:demo-rings", "notes:demo-passport",
                                               "textedit:demo-offer"}));
}

TEST_F(DemoTables, EventsFallOnTheirDaysAndAllDayEventsEndASecondBeforeMidnight)
{
    const Date today = DemoDates::day(0), tomorrow = DemoDates::day(1), yesterday = DemoDates::day(-1);
    EXPECT_EQ(clockTime(today), QStringLiteral("06-10 00:00:00"));
    int todays = 0, yesterdays = 0, later = 0, allDayToday = 0;
    for (const Item &event : Demo::events()) {
        ASSERT_TRUE(event.start && event.end) << event.id.toStdString();
        // Tested from the latest day back, so an event is counted once at most. One from before
        // yesterday would be counted nowhere; the expected 6, 1 and 10 add up to 17.
        if (*event.start >= tomorrow) {
            ++later;
        } else if (*event.start >= today) {
            ++todays;
            // The bool adds 1 for an all-day event and 0 otherwise.
            allDayToday += event.allDay;
        } else if (*event.start >= yesterday) {
            ++yesterdays;
        }
        if (event.allDay) {
            // Ending at 23:59:59 keeps the end on the event's last day; midnight would already
            // belong to the next one.
            EXPECT_EQ(event.end->toDateTime(newYork).time(), QTime(23, 59, 59)) << event.id.toStdString();
        }
        // Six upper-case digits are required: "#1A2B3C" matches, "#1a2b3c" does not.
        EXPECT_TRUE(event.colorHex && QRegularExpression("^#[0-9A-F]{6}$").match(*event.colorHex).hasMatch());
    }
    EXPECT_EQ(todays, 6);
    EXPECT_EQ(allDayToday, 1);
    EXPECT_EQ(yesterdays, 1);
    EXPECT_EQ(later, 10);

    const QList<Item> events = Demo::events();
    // Nine days after the fixture's 10 June.
    EXPECT_EQ(clockTime(find(events, "calendar:demo-flight")->start), QStringLiteral("06-19 11:40:00"));
    EXPECT_EQ(clockTime(find(events, "calendar:demo-flight")->end), QStringLiteral("06-19 23:10:00"));
    // An event may span several days: the end falls on its last day, not on the day it starts.
    EXPECT_EQ(clockTime(find(events, "calendar:demo-kyoto")->end), QStringLiteral("06-21 23:59:59"));
    EXPECT_EQ(find(events, "calendar:demo-dentist")->snippet, QStringLiteral("Smile Dental, 3rd St"));
    EXPECT_EQ(events.last().id, QStringLiteral("calendar:demo-kyoto"));
}

TEST_F(DemoTables, RowsOfTodayAreCappedBeforeNow)
{
    struct Case {
        int hour, minute;
        const char *id;
        const char *expected;
    };
    // A row gets the earlier of its set time and a distance before now. At 23:00 demo-dana shows
    // its set 13:26, but at 8:00 it shows 07:30, half an hour back. The distance counts even when
    // the set time has passed: demo-ship is set to 07:30, yet at 8:00 it shows 04:40, which is 3 h
    // 20 min back. Just after midnight the result falls on the day before.
    const QList<Case> cases{
        {0, 10, "notes:demo-shelf", "06-09 23:50:00"},
        {15, 0, "notes:demo-shelf", "06-10 14:10:00"},
        {8, 0, "messages:demo-dana", "06-10 07:30:00"},
        {8, 0, "messages:demo-mom", "06-10 05:30:00"},
        {8, 0, "mail:demo-ship", "06-10 04:40:00"},
        {8, 0, "calls:demo-1", "06-10 06:50:00"},
        {23, 0, "messages:demo-dana", "06-10 13:26:00"},
        {23, 0, "messages:demo-mom", "06-10 08:40:00"},
        {23, 0, "mail:demo-ship", "06-10 07:30:00"},
        {23, 0, "calls:demo-1", "06-10 11:30:00"},
        {0, 10, "stickies:demo-dentist", "06-09 23:20:00"},
        {23, 0, "textedit:demo-toast", "06-10 09:05:00"},
        {8, 0, "photos:demo-0", "06-10 06:50:00"},
        {23, 0, "photos:demo-11", "06-10 12:51:00"},
        // The board of today is capped too, so it never lies ahead of now.
        {8, 0, "freeform:demo-kitchen", "06-10 07:50:00"},
        {15, 0, "freeform:demo-kitchen", "06-10 09:10:00"},
    };
    for (const Case &c : cases) {
        // The clock must be set before the tables are read, since the dates are fixed at that
        // moment.
        clock.set(localTime(c.hour, c.minute));
        const std::optional<Item> item = find(everything(), QLatin1String(c.id));
        ASSERT_TRUE(item) << c.id;
        EXPECT_EQ(clockTime(item->modified), QLatin1String(c.expected)) << c.id << " at " << c.hour << ":" << c.minute;
    }
}

TEST_F(DemoTables, ChatsAreNamedFromTheContactsAndCallsKeepTheirOwnTitles)
{
    // Goes through items(), where untitled chats receive their titles; Demo::messages() gives the
    // table before that step.
    const QList<Item> messages = Demo().items(Source::messages);
    EXPECT_EQ(find(messages, "messages:demo-dana")->title, QStringLiteral("Dana Lee"));
    EXPECT_EQ(find(messages, "messages:demo-dana")->kind, QStringLiteral("chat"));
    EXPECT_EQ(find(messages, "messages:demo-mom")->title, QStringLiteral("Mom"));
    EXPECT_EQ(find(messages, "messages:demo-crew")->title, QStringLiteral("Dinner crew"));
    const Item plans = *find(messages, "messages:demo-plans");
    EXPECT_FALSE(plans.title.isEmpty());
    EXPECT_EQ(plans.handles.size(), 3);
    EXPECT_EQ(plans.kind, QStringLiteral("group"));
    // Handles can be mail addresses, so an @ in the text would mean that a speaker was left as a
    // handle.
    EXPECT_FALSE(plans.body.contains(QLatin1Char('@'))) << "speakers are shown by name: " << plans.body.toStdString();
    EXPECT_TRUE(Demo::messages()[3].title.isEmpty()) << "the raw table leaves the group untitled";
    // Kai is no contact: the chat still gets a title, from the number.
    EXPECT_FALSE(find(messages, "messages:demo-kai")->title.isEmpty());
    for (const Item &chat : messages) {
        if (chat.kind == QLatin1String("chat")) {
            // A chat with one person opens by its first handle. Groups are skipped, as this form
            // names a single recipient.
            EXPECT_EQ(chat.url, QStringLiteral("sms:") + chat.handles.value(0));
        }
    }

    const QList<Item> calls = Demo().items(Source::calls);
    // Unlike messages, calls pass through items() unchanged.
    EXPECT_EQ(calls, Demo::calls());
    EXPECT_EQ(calls.first().title, QStringLiteral("Smile Dental"));
    EXPECT_EQ(calls.first().kind, QStringLiteral("missed"));

    // The people are the same strings everywhere.
    const QList<Item> contacts = Demo::contacts();
    ASSERT_EQ(contacts.size(), 6);
    // Names are found by comparing handles, so the contact and the call must spell the number
    // exactly alike.
    EXPECT_EQ(find(contacts, "contacts:demo-smile")->handles, calls.first().handles);
    EXPECT_EQ(find(contacts, "contacts:demo-dana")->handles, find(messages, "messages:demo-dana")->handles);
    EXPECT_EQ(find(contacts, "contacts:demo-dana")->snippet, find(contacts, "contacts:demo-alex")->snippet);
}

TEST_F(DemoTables, NotesStickiesAndRemindersKeepTheirForms)
{
    for (const Item &note : Demo::notes()) {
        // The locked note shows a fixed snippet and has no body, so the first-line rule below
        // cannot apply to it.
        if (note.kind == QLatin1String("locked")) {
            EXPECT_EQ(note.id, QStringLiteral("notes:demo-passport"));
            EXPECT_EQ(note.snippet, QStringLiteral("Locked"));
            EXPECT_TRUE(note.body.isEmpty());
            continue;
        }
        EXPECT_EQ(note.kind, QStringLiteral("note"));
        EXPECT_EQ(note.url, note.id);
        // Empty lines at the top of a body are skipped, so the snippet is the first line with
        // text.
        EXPECT_EQ(note.snippet, note.body.split(QLatin1Char('\n'), Qt::SkipEmptyParts).first()) << note.id.toStdString();
    }
    const Item shelf = Demo::notes().first();
    // Five line breaks, so six lines.
    EXPECT_EQ(shelf.body.count(QLatin1Char('\n')), 5);
    for (const char *word : {"brackets", "plugs", "plaster", "level", "Hardware store"})
        EXPECT_TRUE(shelf.body.contains(QLatin1String(word))) << word;

    const QList<Item> reminders = Demo::reminders();
    QStringList done, undated;
    for (const Item &reminder : reminders) {
        if (reminder.done)
            done.append(reminder.id);
        if (!reminder.due)
            undated.append(reminder.id);
    }
    EXPECT_EQ(done, QStringList{"reminders:demo-yuzu"});
    EXPECT_EQ(undated, (QStringList{"reminders:demo-plants", "reminders:demo-flights"}));
    // The date-only flag is set although this reminder has no due date, so the flag alone does not
    // prove that there is one.
    EXPECT_TRUE(find(reminders, "reminders:demo-plants")->dueIsDateOnly);
    EXPECT_EQ(clockTime(find(reminders, "reminders:demo-dentist")->due), QStringLiteral("06-10 15:00:00"));

    for (const Item &sticky : Demo::stickies())
        EXPECT_EQ(sticky.container, QStringLiteral("Stickies"));
    const QList<Item> pages = Demo::pages();
    // The two named documents come first and the numbered ones follow, so the positions used here
    // depend on that order.
    EXPECT_EQ(pages[0].id, QStringLiteral("pages:demo-proposal"));
    EXPECT_EQ(pages[1].id, QStringLiteral("pages:demo-program"));
    EXPECT_EQ(pages[2].id, QStringLiteral("pages:demo-run-0"));
    EXPECT_EQ(pages[7].title, QStringLiteral("Test plan.pages"));
    EXPECT_EQ(clockTime(pages[7].modified), QStringLiteral("06-09 13:10:00"));
    // The url is "/demo/" followed by the title, spaces kept as they are.
    EXPECT_EQ(pages[7].url, QStringLiteral("/demo/Test plan.pages"));
}

TEST_F(DemoTables, AttachmentsPointIntoTheDemoFolderAndDrivesAndBrowsersHaveTheirRows)
{
    const QString folder = DemoFiles::folder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/quillory-demo/files")));
    const QList<Item> messages = Demo::messages();
    const Item lena = *find(messages, "messages:demo-lena");
    ASSERT_EQ(lena.files.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // Counts from IMG_2041.jpg to IMG_2045.jpg, in the order of the attachments.
        const QString name = QStringLiteral("IMG_20%1.jpg").arg(41 + i);
        EXPECT_EQ(lena.files[i].name, name);
        EXPECT_EQ(lena.files[i].path, folder + QLatin1Char('/') + name);
        EXPECT_EQ(lena.files[i].type, QStringLiteral("public.jpeg"));
    }
    const QList<Item> mail = Demo::mail();
    // value(0) gives an empty file when the list is empty, so a missing attachment fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(find(mail, "mail:demo-lease")->files.value(0).path, folder + QStringLiteral("/Lease renewal 2027.pdf"));
    EXPECT_EQ(find(mail, "mail:demo-news")->files.value(0).name, QStringLiteral("Studio map.pdf"));
    // This attachment has a name but no path, so code that opens files has to allow for an absent
    // path.
    EXPECT_FALSE(find(mail, "mail:demo-news")->files.value(0).path);
    EXPECT_EQ(find(mail, "mail:demo-dinner")->handles, find(Demo::contacts(), "contacts:demo-jo")->handles);

    // Sources that are not drives are asked too and must give an empty list.
    const QList<QPair<Source, int>> drives{{Source::icloud, 2}, {Source::googledrive, 2}, {Source::onedrive, 1},
                                           {Source::dropbox, 1}, {Source::finder, 0},     {Source::safari, 0}};
    for (const auto &[source, count] : drives)
        EXPECT_EQ(Demo::files(source).size(), count) << rawValue(source).toStdString();
    // Safari gives nothing here although it has demo rows, because they do not come from this
    // function.
    const QList<QPair<Source, int>> browsers{{Source::chrome, 3}, {Source::edge, 1}, {Source::firefox, 1}, {Source::safari, 0}};
    for (const auto &[source, count] : browsers)
        EXPECT_EQ(Demo::browser(source).size(), count) << rawValue(source).toStdString();
    // The same file appears under two sources, so both rows must carry the same url.
    EXPECT_EQ(Demo::files(Source::icloud).first().url, Demo::finder().first().url);
    EXPECT_EQ(Demo::files(Source::icloud).first().title, QStringLiteral("Kitchen floor plan"));

    int favourites = 0, videos = 0;
    const QList<Item> photos = Demo::photos();
    for (int i = 0; i < photos.size(); ++i) {
        // The number in the id is the position in the list, so inserting a photo renumbers those
        // after it.
        EXPECT_EQ(photos[i].id, QStringLiteral("photos:demo-%1").arg(i));
        favourites += photos[i].kind == QLatin1String("favorite");
        videos += photos[i].title == QLatin1String("Video");
    }
    EXPECT_EQ(favourites, 6);
    EXPECT_EQ(videos, 2);

    QStringList boards;
    for (const Item &board : Demo::boards())
        boards.append(board.title + QLatin1Char('/') + board.snippet);
    // Joined as title/snippet, so one comparison checks the order, the titles and which board is
    // the favourite.
    EXPECT_EQ(boards, (QStringList{"Kitchen redo/Board", "Kyoto, March/Favorite", "Shop launch moodboard/Board"}));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
