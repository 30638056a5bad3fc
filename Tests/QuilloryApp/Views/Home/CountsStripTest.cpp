// The counts strip on a small index at a virtual clock: what it counts, how it cuts its rows,
// and its menus.
#include "QuilloryApp/Support/PageFixture.h"
#include "RowCardFixture.h"

#include "Model/Navigation.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Home/DueCard.h"
#include "Views/Home/ReadLaterCard.h"
#include "Views/Home/StatStrip.h"
#include "Views/Home/TodayCard.h"
#include "Views/Parts/SourceMenu.h"
#include "Views/Main/ModelParts.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Builds strips from a seeded model and turns counts, menus and rows into short strings, so that
// the tests below compare text instead of nested values.
class CountsStrip : public PageFixture::Test {
protected:
    CountsStrip() : Test(PageFixture::utcMorning, PageFixture::Start::seeded) {}

    // Finds a count by its id. Nothing comes back when the strip has no such count, which the
    // tests use to show that an unconnected app is left out rather than counted as 0.
    static std::optional<StatStrip::Stat> stat(const QList<StatStrip::Stat> &stats, const QString &id)
    {
        for (const StatStrip::Stat &one : stats) {
            if (one.id == id)
                return one;
        }
        return std::nullopt;
    }

    // "value unit", with "red" when drawn in red.
    static QString shown(const std::optional<StatStrip::Stat> &one)
    {
        // A missing count reads "none", so comparing it with an expected text fails cleanly
        // instead of reading an empty optional.
        if (!one)
            return QStringLiteral("none");
        return QString::number(one->value) + QLatin1Char(' ') + one->unit + (one->red ? QStringLiteral(" red") : QString());
    }

    // Separators become a dash, so their place in the menu is compared along with the titles.
    static QStringList titles(const QList<MenuEntry> &entries)
    {
        QStringList list;
        for (const MenuEntry &entry : entries)
            list.append(entry.kind == MenuEntry::Kind::separator ? QStringLiteral("—") : entry.title);
        return list;
    }

    // Each row as its slots: a count's id or "-" for an empty slot, "|" before a shown divider
    // and ":" before a hidden one.
    static QStringList layout(const QList<StatStrip::Row> &rows)
    {
        QStringList list;
        for (const StatStrip::Row &row : rows) {
            QString text;
            // The divider mark stands before the slot it belongs to: four counts in rows of three
            // end with "touched:-:-", one count and two empty slots behind hidden dividers.
            for (const StatStrip::Slot &slot : row)
                text += (slot.divider ? (slot.dividerShown ? QStringLiteral("|") : QStringLiteral(":")) : QString()) +
                        (slot.stat ? slot.stat->id : QStringLiteral("-"));
            list.append(text);
        }
        return list;
    }

    const Date now = instant;
};

} // namespace

// Calendar and Reminders are counted against the clock. One strip is built and then asked again
// after the index changes, so the counts must be read afresh at each call to stats.
TEST_F(CountsStrip, CountsWhatIsLeftDueAndLateToday)
{
    Item noEnd = event(QStringLiteral("open"), now.adding(3600));
    // An event without an end has nothing to compare with the clock; this one starts in an hour
    // and counts as left.
    noEnd.end.reset();
    const Item late = reminder(QStringLiteral("late"), now.adding(-3600));
    const Item later = reminder(QStringLiteral("later"), now.adding(3600));
    // The last argument marks a reminder with a date but no time of day.
    const Item dateOnly = reminder(QStringLiteral("dateonly"), at("UTC", 2025, 3, 12), true);
    seed({event(QStringLiteral("ended"), now.adding(-3660)), event(QStringLiteral("next"), now.adding(1800)),
          event(QStringLiteral("allday"), at("UTC", 2025, 3, 12), 24, true), noEnd, late, later, dateOnly});
    auto model = make();
    const StatStrip strip(HomeView::stripParts(ModelParts::home(*model)), 6);
    // The three are the one starting in half an hour, the all-day one and the one without an end.
    EXPECT_EQ(shown(stat(strip.stats(), QStringLiteral("cal"))), QStringLiteral("3 left today")) << "not the event that ended a minute ago";
    // Three are due in all, the late one among them, and one late reminder is enough for red.
    EXPECT_EQ(shown(stat(strip.stats(), QStringLiteral("rem"))), QStringLiteral("3 due · 1 late red"));

    // Ticking off the late one takes it out of both numbers: two are left, none late, and the unit
    // changes to "due today" without red.
    Item done = late;
    done.done = true;
    // Takes the place of the whole list of that source, so the reminders that should stay have to
    // be passed again.
    model->index().replace(Source::reminders, {done, later, dateOnly});
    EXPECT_EQ(shown(stat(strip.stats(), QStringLiteral("rem"))), QStringLiteral("2 due today")) << "a date-only reminder is not late today";

    // The same date-only form, a day earlier, is both due and late.
    Item yesterday = reminder(QStringLiteral("yesterday"), at("UTC", 2025, 3, 11), true);
    model->index().replace(Source::reminders, {yesterday});
    EXPECT_EQ(shown(stat(strip.stats(), QStringLiteral("rem"))), QStringLiteral("1 due · 1 late red"));
}

// The cards have already read part of what the strip needs and can hand it over as TodayCounts.
// The strip must show the same numbers whether it gets those from the cards or works them out
// itself.
TEST_F(CountsStrip, TakesTodaysCountsFromTheCardsThatReadThem)
{
    Item noEnd = event(QStringLiteral("open"), now.adding(3600));
    noEnd.end.reset();
    // Ten minutes past its time, so it would raise both due and late if finished reminders were
    // counted.
    Item done = reminder(QStringLiteral("done"), now.adding(-600));
    done.done = true;
    Item unread = ItemFactory::item(Source::safari, QStringLiteral("u"), QStringLiteral("Unread"));
    unread.kind = QStringLiteral("reading");
    unread.unread = true;
    Item read = unread;
    // A copy keeps the id of its model, so it needs one of its own to be a second item in the
    // index.
    read.id = QStringLiteral("safari:r");
    read.unread = false;
    // The next event is counted though the Today card shows it apart; a date-only reminder is late
    // only from the day after.
    seed({event(QStringLiteral("ended"), now.adding(-3660)), event(QStringLiteral("next"), now.adding(1800)),
          event(QStringLiteral("allday"), at("UTC", 2025, 3, 12), 24, true), noEnd, reminder(QStringLiteral("late"), now.adding(-3600)),
          reminder(QStringLiteral("later"), now.adding(3600)), reminder(QStringLiteral("dateonly"), at("UTC", 2025, 3, 12), true),
          reminder(QStringLiteral("yesterday"), at("UTC", 2025, 3, 11), true), done, unread, read});
    auto model = make();
    const TodayCard today = RowCardFixture::todayCard(*model);
    const DueCard due = RowCardFixture::dueCard(*model);
    const ReadLaterCard readLater = RowCardFixture::readLaterCard(*model);
    // One TodayCounts is passed from card to card, and each adds what it knows.
    TodayCounts all;
    for (const ListedCard *card : QList<const ListedCard *>{&today, &due, &readLater})
        card->count(all);
    EXPECT_EQ(all.eventsLeft, 3);
    // Late, later, dateonly and yesterday; the finished one is left out. Of these, late and
    // yesterday make the 2 below.
    EXPECT_EQ(all.due, 4);
    EXPECT_EQ(all.late, 2);
    EXPECT_EQ(all.unreadLinks, 1);

    // The yardstick: the strip without any help from the cards.
    const QList<StatStrip::Stat> alone = StatStrip(HomeView::stripParts(ModelParts::home(*model)), 6).stats();
    const struct {
        const char *what;
        QList<const ListedCard *> cards;
    } cases[] = {
        {"every card", {&today, &due, &readLater}},
        {"Today alone", {&today}},
        {"Due alone", {&due}},
        {"Read later alone", {&readLater}},
    };
    for (const auto &c : cases) {
        // Starts empty for each case, so with one card alone the other counts are unknown and must
        // still come out right. A value not handed over may therefore not be taken for 0.
        TodayCounts known;
        for (const ListedCard *card : c.cards)
            card->count(known);
        EXPECT_EQ(StatStrip(HomeView::stripParts(ModelParts::home(*model)), 6, known).stats(), alone) << c.what;
    }
}

// Messages and the reading list are counted by their unread items, Activity by what was changed
// today, whichever app it belongs to.
TEST_F(CountsStrip, CountsUnreadAndTouchedItems)
{
    Item message = ItemFactory::item(Source::messages, QStringLiteral("m"), QStringLiteral("Sam"));
    message.unread = true;
    message.modified = now.adding(-60);
    Item link = ItemFactory::item(Source::safari, QStringLiteral("l"), QStringLiteral("Read me"));
    link.kind = QStringLiteral("reading");
    link.unread = true;
    // Three days old, so the link is still to read but adds nothing to Activity.
    link.modified = now.adding(-86400 * 3);
    // Differs from the link in id and kind and stays unread, so just its kind can keep it out of
    // the count to read.
    Item bookmark = link;
    bookmark.id = QStringLiteral("safari:b");
    bookmark.kind = QStringLiteral("bookmark");
    seed({message, link, bookmark});
    auto model = make();
    const QList<StatStrip::Stat> stats = StatStrip(HomeView::stripParts(ModelParts::home(*model)), 6).stats();
    EXPECT_EQ(shown(stat(stats, QStringLiteral("msg"))), QStringLiteral("1 unread"));
    EXPECT_EQ(shown(stat(stats, QStringLiteral("read"))), QStringLiteral("1 to read")) << "reading-list links only";
    const std::optional<StatStrip::Stat> touched = stat(stats, QStringLiteral("touched"));
    EXPECT_EQ(shown(touched), QStringLiteral("1 today"));
    // Activity spans several apps, so it carries a stack of icons and no bundle id of its own. The
    // stack names the apps of the items touched today, here Messages alone.
    EXPECT_EQ(touched->stack, QStringList{bundleID(Source::messages)});
    EXPECT_EQ(touched->bundleID, std::nullopt);
    EXPECT_EQ(stat(stats, QStringLiteral("mail")), std::nullopt) << "Mail is not connected";

    // Contacts has no count of its own, which leaves Activity as the single slot. With nothing
    // touched, its stack shows the connected app instead.
    ModelSeam::setEnabled(*model, {Source::contacts});
    const StatStrip alone(HomeView::stripParts(ModelParts::home(*model)), 6);
    EXPECT_EQ(layout(alone.rows()), QStringList{QStringLiteral("touched")}) << "Activity alone, full width";
    EXPECT_EQ(shown(stat(alone.stats(), QStringLiteral("touched"))), QStringLiteral("0 today"));
    EXPECT_EQ(stat(alone.stats(), QStringLiteral("touched"))->stack, QStringList{bundleID(Source::contacts)});
}

// The second argument is the number of counts in a row. Five connected apps and Activity make six
// counts: one row at 6, two full rows at 3.
TEST_F(CountsStrip, CutsTheCountsIntoRowsOfSlots)
{
    seed({}, {Source::calendar, Source::reminders, Source::messages, Source::mail, Source::safari});
    auto model = make();
    EXPECT_EQ(layout(StatStrip(HomeView::stripParts(ModelParts::home(*model)), 6).rows()), QStringList{QStringLiteral("cal|rem|msg|mail|read|touched")});
    EXPECT_EQ(layout(StatStrip(HomeView::stripParts(ModelParts::home(*model)), 3).rows()), (QStringList{QStringLiteral("cal|rem|msg"), QStringLiteral("mail|read|touched")}));
    // Three apps and Activity make four counts. In rows of three the last one is filled up with
    // empty slots, which keeps its count as wide as those above; a single row needs no filling.
    ModelSeam::setEnabled(*model, {Source::calendar, Source::reminders, Source::mail});
    EXPECT_EQ(layout(StatStrip(HomeView::stripParts(ModelParts::home(*model)), 3).rows()), (QStringList{QStringLiteral("cal|rem|mail"), QStringLiteral("touched:-:-")}));
    EXPECT_EQ(layout(StatStrip(HomeView::stripParts(ModelParts::home(*model)), 6).rows()), QStringList{QStringLiteral("cal|rem|mail|touched")}) << "no empty slots when all fit";
}

// Activity can just be shown. An app's count can also open the app, and then come the entries that
// the source's own menu ends with.
TEST_F(CountsStrip, MenusShowOpenAndReadAgain)
{
    seed({}, {Source::calendar});
    auto model = make();
    const StatStrip strip(HomeView::stripParts(ModelParts::home(*model)), 6);
    const QList<StatStrip::Stat> stats = strip.stats();
    EXPECT_EQ(titles(strip.statMenu(*stat(stats, QStringLiteral("touched")))), QStringList{QStringLiteral("Show Activity")});
    const QList<MenuEntry> calendar = strip.statMenu(*stat(stats, QStringLiteral("cal")));
    // The tail is taken from SourceMenuTail itself, so this test stays true when those entries
    // change and checks just that they follow the separator.
    EXPECT_EQ(titles(calendar),
              (QStringList{QStringLiteral("Show Calendar"), QStringLiteral("Open Calendar"), QStringLiteral("—")} + titles(SourceMenuTail(model->control(), model->sources(), model->tasks(), Source::calendar).entries())));

    // Starts on another page with a search typed in, so that open has something to change.
    model->navigation().setSelection(Pane{Pane::Kind::stream});
    model->navigation().setSearch(QStringLiteral("lunch"));
    strip.open(*stat(stats, QStringLiteral("cal")));
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::today});
    // The page is already Today by now, so the selection does not change in the next step and the
    // search has to be emptied all the same.
    model->navigation().setSearch(QStringLiteral("lunch"));
    calendar.first().action();
    EXPECT_EQ(model->navigation().search(), QString()) << "Show empties the search even on the same page";
}

} // namespace QUILLORY_UNITY_ID
