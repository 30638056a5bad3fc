// The Today, Tomorrow and Coming up pages as their view-models work them out: the demo run
// against reference dumps, and the edges of the schedule, the due list, today's activity and the
// blocks of the coming days on small indexes.
#include "QuilloryApp/Support/PageFixture.h"

#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Days/ComingUpPage.h"
#include "Views/Days/DayPage.h"
#include "Views/Days/DaysDump.h"
#include "Views/Days/TouchedToday.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

using PageFixture::berlin;

// Runs each page's view-model on a real model whose present is 13 March, 10:30 in Berlin. A test
// fills the index, starts the model and lets it settle, then builds a page from parts() and reads
// its values. Pages take an offset in days: 0 is today, 1 is tomorrow.
class DayPagesTest : public PageFixture::Test {
protected:
    DayPagesTest() : Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    std::unique_ptr<AppModel> demo()
    {
        auto model = make({QStringLiteral("--demo")});
        spin();
        return model;
    }

    // The order matters: the index is filled before the model is made, so the model starts on the
    // given items, and the loop is spun before a page reads them. Items of a source left out of
    // the connected set are not expected to show.
    std::unique_ptr<AppModel> start(const QList<Item> &items, const QSet<Source> &connected = {Source::calendar, Source::reminders})
    {
        seed(items, connected);
        auto model = make();
        spin();
        return model;
    }

    // Called afresh for each page, so that a page built after a change of sources or index is
    // worked out from the model as it stands then.
    static DayPage::Parts parts(const AppModel &model)
    {
        return {.days = model.days(), .sources = model.sources(), .time = model.time(), .items = model.items()};
    }
};

} // namespace

TEST_F(DayPagesTest, TheDemoDaysMatchTheirReferences)
{
    const auto model = demo();
    // The same parts go to the dump and to the page, so the reference covers the page as worked
    // out at the demo's own moment.
    expectMatchesReference(dump(parts(*model), DayPage(parts(*model), 0)), QStringLiteral("today.json"));
    expectMatchesReference(dump(parts(*model), DayPage(parts(*model), 1)), QStringLiteral("tomorrow.json"));
    expectMatchesReference(dump(parts(*model), ComingUpPage(model->days(), model->sources())), QStringLiteral("coming-up.json"));
}

TEST_F(DayPagesTest, TheNowLineStandsBetweenBegunAndComingEvents)
{
    // The cases are laid around this moment, which must agree with the fixture's clock. The line's
    // place is the number of timed rows already begun: events at 8:00 and 10:00 put it at 2,
    // events at 11:00 and 14:00 at 0. Without timed rows, or on another day, there is no line. At
    // the very edge, an event ending now is past and one starting now is current.
    const Date now = berlin(3, 13, 10, 30);
    const struct {
        const char *what;
        QList<Item> events;
        int offset;
        std::optional<qsizetype> nowAt;
        QList<QPair<bool, bool>> pastCurrent;
    } cases[] = {
        {"everything to come", {event(QStringLiteral("a"), berlin(3, 13, 11)), event(QStringLiteral("b"), berlin(3, 13, 14))}, 0, 0,
         {{false, false}, {false, false}}},
        {"everything begun", {event(QStringLiteral("a"), berlin(3, 13, 8)), event(QStringLiteral("b"), berlin(3, 13, 10))}, 0, 2,
         {{true, false}, {false, true}}},
        {"only all day", {event(QStringLiteral("a"), berlin(3, 13), 24, true)}, 0, std::nullopt, {}},
        {"tomorrow", {event(QStringLiteral("a"), berlin(3, 14, 8)), event(QStringLiteral("b"), berlin(3, 14, 14))}, 1, std::nullopt,
         {{false, false}, {false, false}}},
        {"starting now, ending now", {event(QStringLiteral("a"), now.adding(-3600)), event(QStringLiteral("b"), now)}, 0, 2,
         {{true, false}, {false, true}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The events go straight into the index, taking the place of the last case's, and start()
        // then gets no items of its own. The ids "a" and "b" can therefore be used again in each
        // case.
        Index(indexPath(), std::nullopt).replace(Source::calendar, c.events);
        const auto model = start({}, {Source::calendar});
        const Schedule schedule = DayPage(parts(*model), c.offset).schedule();
        EXPECT_EQ(schedule.nowAt(), c.nowAt);
        QList<QPair<bool, bool>> flags;
        for (const EventRow &row : schedule.rows())
            flags.append({row.past, row.current});
        EXPECT_EQ(flags, c.pastCurrent);
        // All-day events count too, though they give no row: "only all day" has no flags but a
        // count of 1.
        EXPECT_EQ(schedule.count(), c.events.size());
    }
}

TEST_F(DayPagesTest, ChipsEmptyDaysAndCalendarOff)
{
    // Six all-day events and nothing timed: the rows are empty, yet the day is not quiet, since
    // the all-day events fill it. The same index leaves tomorrow with nothing, which is worded
    // without "today".
    QList<Item> allDay;
    for (int at = 0; at < 6; ++at)
        allDay.append(event(QStringLiteral("holiday%1").arg(at), berlin(3, 13), 24, true));
    {
        const auto model = start(allDay);
        const Schedule schedule = DayPage(parts(*model), 0).schedule();
        EXPECT_EQ(schedule.allDay().size(), 6);
        EXPECT_TRUE(schedule.rows().isEmpty());
        EXPECT_EQ(schedule.quiet(), std::nullopt);
        EXPECT_EQ(DayPage(parts(*model), 1).schedule().quiet(), QStringLiteral("Nothing on the calendar."));
        // With the calendar off, the count falls to 0 although the index still holds the holidays.
        // The quiet line stays away as well, because an unconnected calendar cannot say that the
        // day is free.
        ModelSeam::setEnabled(*model, {Source::reminders});
        const Schedule off = DayPage(parts(*model), 0).schedule();
        EXPECT_FALSE(off.connected());
        EXPECT_EQ(off.count(), 0);
        EXPECT_EQ(off.quiet(), std::nullopt);
    }
    // The first model is gone by the end of its block, so the folder can be emptied under no one;
    // otherwise the next model would start with the six holidays still in place.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const auto model = start({});
    EXPECT_EQ(DayPage(parts(*model), 0).schedule().quiet(), QStringLiteral("Nothing on the calendar today."));
    EXPECT_TRUE(DayPage(parts(*model), 0).schedule().rows().isEmpty());
}

TEST_F(DayPagesTest, TheDueListOfTodayAndTomorrow)
{
    // The date given here is a placeholder, cleared on the next line. Copies would share one id,
    // so the second and third get their own and count as separate reminders.
    Item undated = reminder(QStringLiteral("u1"), Date());
    undated.due = std::nullopt;
    Item undated2 = undated;
    undated2.id = QStringLiteral("reminders:u2");
    Item undated3 = undated;
    undated3.id = QStringLiteral("reminders:u3");
    const auto model = start({undated, undated2, undated3, reminder(QStringLiteral("fri"), berlin(3, 14, 9))});

    // The undated reminders are not due today: the list stays empty and they appear only in the
    // line below it. The one of 14 March is left out of that line because it has a date.
    const DueList today = DayPage(parts(*model), 0).due();
    EXPECT_EQ(today.count(), 0);
    EXPECT_EQ(today.empty(), QStringLiteral("Nothing due today."));
    EXPECT_EQ(today.more(), QStringLiteral("3 more with no date"));

    // Tomorrow's list holds the dated reminder and says nothing of the three undated ones, which
    // are mentioned on today's page alone.
    const DueList tomorrow = DayPage(parts(*model), 1).due();
    EXPECT_EQ(tomorrow.count(), 1);
    EXPECT_EQ(tomorrow.empty(), std::nullopt);
    EXPECT_EQ(tomorrow.more(), std::nullopt);

    ModelSeam::setEnabled(*model, {Source::calendar});
    const DueList off = DayPage(parts(*model), 0).due();
    EXPECT_FALSE(off.connected());
    EXPECT_EQ(off.count(), 0);
    EXPECT_EQ(off.empty(), std::nullopt);
    EXPECT_EQ(off.more(), std::nullopt);
}

TEST_F(DayPagesTest, TheNextUpCardNamesItsDayPlaceAndPeople)
{
    // The event and the contact share one handle, and that match is what puts the contact's name
    // on the card. From 10:30 to 13:30 makes the "in 3 h" of the line.
    Item call = event(QStringLiteral("call"), berlin(3, 13, 13, 30));
    call.handles = {QStringLiteral("dana@example.com")};
    Item dana = ItemFactory::item(Source::contacts, QStringLiteral("dana"), QStringLiteral("Dana Reyes"));
    dana.handles = {QStringLiteral("dana@example.com")};
    {
        const auto model = start({call, dana}, {Source::calendar, Source::contacts});
        const std::optional<NextUpCard> card = DayPage(parts(*model), 0).nextUp();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->line, QStringLiteral("Next up · in 3 h"));
        EXPECT_EQ(card->details, QStringLiteral("Today 1:30 PM · with Dana Reyes"));
        EXPECT_EQ(DayPage(parts(*model), 1).nextUp(), std::nullopt);
        // An event of a later day, which the schedule does not list, has its people looked up.
        Item later = event(QStringLiteral("later"), berlin(3, 14, 9));
        later.handles = call.handles;
        // Replacing the calendar removes the 13:30 call, so tomorrow's event becomes the next one.
        // The page is built anew and reads the index directly, with no spin between.
        model->index().replace(Source::calendar, {later});
        EXPECT_EQ(DayPage(parts(*model), 0).nextUp()->details, QStringLiteral("Tomorrow 9:00 AM · with Dana Reyes"));
    }
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const auto model = start({event(QStringLiteral("plain"), berlin(3, 14, 9))}, {Source::calendar});
    EXPECT_EQ(DayPage(parts(*model), 0).nextUp()->details, QStringLiteral("Tomorrow 9:00 AM"));
    // Eight days ahead is too far for the card, while the event one day ahead still had one.
    model->index().replace(Source::calendar, {event(QStringLiteral("far"), berlin(3, 21, 9))});
    EXPECT_EQ(DayPage(parts(*model), 0).nextUp(), std::nullopt);
}

TEST_F(DayPagesTest, TodaysActivityWordsItsLinesAndFoldsPhotoRuns)
{
    const auto photo = [](const QString &key) { return ItemFactory::item(Source::photos, key, key); };
    Item missed = ItemFactory::item(Source::calls, QStringLiteral("m"), QStringLiteral("Dana"));
    // The kind chooses the wording of a call: "Missed call from" for this one, "Call with" for the
    // outgoing one.
    missed.kind = QStringLiteral("missed");
    Item outgoing = ItemFactory::item(Source::calls, QStringLiteral("o"), QStringLiteral("Mom"));
    outgoing.kind = QStringLiteral("outgoing");
    const Item note = ItemFactory::item(Source::notes, QStringLiteral("n"), QStringLiteral("Shelf"));
    // Messages and mail both join title and snippet, but in opposite order: a message reads title
    // first, "Sam: On my way", and a mail snippet first, "Ana: Invoice".
    Item message = ItemFactory::item(Source::messages, QStringLiteral("t"), QStringLiteral("Sam"));
    message.snippet = QStringLiteral("On my way");
    Item mail = ItemFactory::item(Source::mail, QStringLiteral("e"), QStringLiteral("Invoice"));
    mail.snippet = QStringLiteral("Ana");

    // Only neighbouring photos fold together. The note splits the first five into runs of 3 and 2,
    // and the last photo, far from both, makes a line of its own in the singular.
    const QList<TouchedToday::Line> lines = TouchedToday::lines(
        {photo(QStringLiteral("p1")), photo(QStringLiteral("p2")), photo(QStringLiteral("p3")), note, photo(QStringLiteral("p4")),
         photo(QStringLiteral("p5")), missed, outgoing, message, mail, ItemFactory::item(Source::stickies, QStringLiteral("s"), QStringLiteral("Milk")),
         ItemFactory::item(Source::voicememos, QStringLiteral("v"), QStringLiteral("Idea")), photo(QStringLiteral("p6"))});
    QStringList texts;
    for (const TouchedToday::Line &line : lines)
        texts.append(line.text);
    EXPECT_EQ(texts, (QStringList{"3 photos", "Edited Shelf", "2 photos", "Missed call from Dana", "Call with Mom", "Sam: On my way",
                                  "Ana: Invoice", "New sticky: Milk", "Recorded Idea", "1 photo"}));
    // A folded line carries the first item of its run, p1 and p4 here, along with the length of
    // the run.
    EXPECT_EQ(lines[0].item.id, QStringLiteral("photos:p1"));
    EXPECT_EQ(lines[0].count, 3);
    EXPECT_EQ(lines[2].item.id, QStringLiteral("photos:p4"));
    EXPECT_EQ(lines.last().count, 1);
}

TEST_F(DayPagesTest, TheComingDaysFoldEmptyRunsAndCountWhatLiesFurther)
{
    // Writes a single day as its offset and a folded run as "first-last" with the names of its
    // days, so a whole page compares as a short list of strings.
    const auto kinds = [](const ComingUpPage &page) {
        QStringList shown;
        for (const ComingUpPage::Block &block : page.blocks())
            shown.append(block.kind == ComingUpPage::Block::Kind::day ? QString::number(block.first)
                                                                        : QStringLiteral("%1-%2 %3").arg(block.first).arg(block.last).arg(page.days(block)));
        return shown;
    };
    // Offsets count from 13 March, so 2 is Saturday the 15th and 15 is Friday the 28th; today and
    // tomorrow have pages of their own. A run of one empty day is still a run, "3-3 Sunday", named
    // by that day alone. An event on the 28th has its own day and also counts as further out: with
    // the one of 2 April that makes 2.
    const struct {
        const char *what;
        QList<Item> items;
        QSet<Source> connected;
        QStringList blocks;
        bool prompt;
        std::optional<QString> further;
    } cases[] = {
        {"nothing at all", {}, {Source::calendar, Source::reminders}, {"2-15 Saturday to Friday"}, false, std::nullopt},
        {"the first and last day",
         {event(QStringLiteral("a"), berlin(3, 15, 9)), event(QStringLiteral("b"), berlin(3, 28, 9))},
         {Source::calendar},
         {"2", "3-14 Sunday to Thursday", "15"},
         false,
         QStringLiteral("1 more event further out")},
        {"one empty day between",
         {event(QStringLiteral("a"), berlin(3, 15, 9)), event(QStringLiteral("b"), berlin(3, 17, 9))},
         {Source::calendar},
         {"2", "3-3 Sunday", "4", "5-15 Tuesday to Friday"},
         false,
         std::nullopt},
        {"only Reminders", {reminder(QStringLiteral("r"), berlin(3, 16), true)}, {Source::reminders}, {"2-2 Saturday", "3", "4-15 Monday to Friday"}, false, std::nullopt},
        {"far out only", {event(QStringLiteral("far"), berlin(4, 2, 9))}, {Source::calendar}, {"2-15 Saturday to Friday"}, false,
         QStringLiteral("1 more event further out")},
        {"far out and the last day",
         {event(QStringLiteral("far"), berlin(4, 2, 9)), event(QStringLiteral("b"), berlin(3, 28, 9))},
         {Source::calendar},
         {"2-14 Saturday to Thursday", "15"},
         false,
         QStringLiteral("2 more events further out")},
        {"nothing connected", {}, {}, {"2-15 Saturday to Friday"}, true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so it is emptied each time; an event left from the case
        // before would break up the runs or raise the count of what lies further.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const auto model = start(c.items, c.connected);
        // The sources switched on are set to exactly those of the case. With none at all the page
        // prompts, while a connected but empty calendar gives the same single run without a
        // prompt.
        ModelSeam::setEnabled(*model, c.connected);
        const ComingUpPage page(model->days(), model->sources());
        EXPECT_EQ(kinds(page), c.blocks);
        EXPECT_EQ(page.prompt(), c.prompt);
        EXPECT_EQ(page.furtherOut(), c.further);
    }
}

} // namespace QUILLORY_UNITY_ID
