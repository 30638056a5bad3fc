// The tray panel's main column worked out from the model: the demo day as a whole, then the
// counts, the lines and the texts at the edges of a day.
#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "Model/DisplayTime.h"
#include "Model/Keys.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "QuilloryApp/Support/PageFixture.h"
#include "Views/Panel/MenuBarPanelModel.h"
#include "Views/Panel/PanelDump.h"

#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

// Each check here runs the tray panel's main column against a model whose clock and index the test
// controls. The seeded tests go through one path: build items at Berlin times, put them into the
// index, choose the connected sources, then build a fresh panel and compare its counts, lines and
// texts. The panel is built anew for each look, after the change under test, so no check reads one
// made before it. The demo day takes another path and is compared as a whole dump with a stored
// reference. The seeded expectations assume a clock that starts at 10:30 on 13 March.
MenuBarPanelModel panelOf(const AppModel &model)
{
    // Designated initializers must follow the order in which the struct declares its members, so
    // reordering them here or there breaks the build.
    return MenuBarPanelModel({.privacy = model.privacy(), .ask = model.ask(), .sources = model.sources(), .time = model.time(),
                              .keys = model.keys(), .days = model.days(), .items = model.items()});
}

using DemoPanel = PageFixture::Test;

// This runs on the fixture's default start, not the seeded Berlin day used below. The dump is
// compared as one piece, so a change to anything it contains needs a new reference file.
TEST_F(DemoPanel, ShowsTheDemoDay)
{
    // The model is only read here: no sources are switched and no time passes before the dump.
    expectMatchesReference(dump(panelOf(*model)), QStringLiteral("menu-bar-panel.json"));
}

using PageFixture::berlin;

class MenuBarPanelModelTest : public PageFixture::Test {
protected:
    // The fixed Berlin day is what makes hours such as 11 "ahead" and 8 "over" in the cases below.
    MenuBarPanelModelTest() : Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    // Replaces what the index holds of every source the items name, and connects exactly
    // `enabled`.
    void show(const QList<Item> &items, const AppModel::SourceSet &enabled)
    {
        // The walk covers every source, not just those with items. A source without items gets an
        // empty list, which clears what an earlier case left behind.
        for (const Source source : SourceInfo::allCases()) {
            QList<Item> its;
            for (const Item &item : items) {
                // Items keep their given order within a source, so a test can hand them over in
                // any order and check the panel's own sorting.
                if (item.source == source)
                    its.append(item);
            }
            model->index().replace(source, its);
        }
        // The sources are set after the items, and apart from them. A case can therefore leave
        // items in the index for a source that is switched off.
        ModelSeam::setEnabled(*model, enabled);
    }

    // The key doubles as the title, so a list of titles tells which items were shown and in what
    // order. Passing no date gives an item that was never dated as modified.
    static Item touched(Source source, const QString &key, std::optional<Date> modified)
    {
        Item item = ItemFactory::item(source, key, key);
        item.modified = modified;
        return item;
    }

    // Reduces the lines to their titles so that one comparison covers membership, order and
    // length.
    static QStringList titles(const QList<MenuBarPanelModel::Line> &lines)
    {
        QStringList titles;
        for (const MenuBarPanelModel::Line &line : lines)
            titles.append(line.title);
        return titles;
    }

    // Does the same for the counts, by their short ids.
    static QStringList ids(const QList<MenuBarPanelModel::Count> &counts)
    {
        QStringList ids;
        for (const MenuBarPanelModel::Count &count : counts)
            ids.append(count.id);
        return ids;
    }
};

TEST_F(MenuBarPanelModelTest, WorksOutTheCountsLinesAndTextsOfADay)
{
    model = make();
    spin();
    QList<Item> seven;
    // Hours 11 to 17 make seven events, and all of them start after the 10:30 clock.
    for (int hour = 11; hour < 18; ++hour)
        seven.append(ModelFixture::event(QStringLiteral("Event %1").arg(hour), berlin(3, 13, hour)));
    // Three are due today, at 15:00, at 18:00 and on the date alone, and two are from earlier
    // days. Those two make up the "2 late" within a value of 5. The closing true marks a reminder
    // that has a date but no time.
    const QList<Item> reminders{
        ModelFixture::reminder(QStringLiteral("Call"), berlin(3, 13, 15)),
        ModelFixture::reminder(QStringLiteral("Shop"), berlin(3, 13), true),
        ModelFixture::reminder(QStringLiteral("Pay"), berlin(3, 13, 18)),
        ModelFixture::reminder(QStringLiteral("Late one"), berlin(3, 11, 9)),
        ModelFixture::reminder(QStringLiteral("Late two"), berlin(3, 12), true),
    };
    // They are listed newest first, 10:00, 9:00 and 8:00, which is also the order the panel is
    // expected to show.
    const QList<Item> three{touched(Source::messages, QStringLiteral("a"), berlin(3, 13, 10)),
                            touched(Source::messages, QStringLiteral("b"), berlin(3, 13, 9)),
                            touched(Source::messages, QStringLiteral("c"), berlin(3, 13, 8))};
    Item untitled = ModelFixture::event(QString(), berlin(3, 13, 12));
    // The id is set by hand so that the event has one that owes nothing to its empty title.
    untitled.id = QStringLiteral("untitled");
    untitled.title.clear();

    // The check is a function because the cases look at different parts of the panel. A table of
    // expected values would have to carry every field for every case.
    struct Case {
        const char *name;
        QList<Item> items;
        AppModel::SourceSet enabled;
        std::function<void(const MenuBarPanelModel &)> check;
    };
    const Case cases[] = {
        {"seven events ahead: all counted, five lines", seven, {Source::calendar}, [](const MenuBarPanelModel &panel) {
             // A failed ASSERT leaves only this lambda, so the loop still goes on to the other
             // cases. It comes first because the next line indexes the list.
             ASSERT_EQ(panel.counts().size(), 1);
             // The whole record is compared: id, bundle, value, unit, the red flag, the target
             // pane and the spoken text.
             EXPECT_EQ(panel.counts()[0], (MenuBarPanelModel::Count{QStringLiteral("cal"), bundleID(Source::calendar), 7,
                                                                    QStringLiteral("left today"), false, {Pane::Kind::today},
                                                                    QStringLiteral("Calendar: 7 left today")}));
             // The lines stop at five while the count above says seven, so the value can't be
             // taken from the number of lines.
             EXPECT_EQ(panel.events().size(), 5);
             EXPECT_EQ(panel.events()[0].lead, QStringLiteral("11:00 AM"));
             EXPECT_EQ(panel.events()[0].bundleID, bundleID(Source::calendar));
             EXPECT_EQ(panel.emptyText(), std::nullopt);
         }},
        {"over, all-day and endless events", {ModelFixture::event(QStringLiteral("Over"), berlin(3, 13, 8)),
                                              ModelFixture::event(QStringLiteral("Holiday"), berlin(3, 13), 24, true),
                                              [] {
                                                  // Without an end, an event that started at 9:00 is
                                                  // still listed at 10:30. The 8:00 event that has
                                                  // ended is not.
                                                  Item open = ModelFixture::event(QStringLiteral("Open"), berlin(3, 13, 9));
                                                  open.end.reset();
                                                  return open;
                                              }()},
         {Source::calendar}, [](const MenuBarPanelModel &panel) {
             EXPECT_EQ(titles(panel.events()), (QStringList{QStringLiteral("Holiday"), QStringLiteral("Open")}));
             // An all-day event has no hour to lead with, so it gets words instead, and it stands
             // before the timed one.
             EXPECT_EQ(panel.events()[0].lead, QStringLiteral("All day"));
             EXPECT_EQ(panel.counts()[0].value, 2);
         }},
        {"an event without a title or a start", {untitled, [] {
                                                      Item loose = ModelFixture::event(QStringLiteral("Loose"), berlin(3, 13, 12));
                                                      // Only the start is removed. The event still goes
                                                      // into the index under its source but doesn't reach
                                                      // the panel.
                                                      loose.start.reset();
                                                      return loose;
                                                  }()},
         {Source::calendar}, [](const MenuBarPanelModel &panel) {
             ASSERT_EQ(panel.events().size(), 1) << "the index dates events by their start";
             EXPECT_EQ(panel.events()[0].title, QStringLiteral("Untitled"));
         }},
        {"three due, two late", reminders, {Source::reminders}, [](const MenuBarPanelModel &panel) {
             ASSERT_EQ(panel.counts().size(), 1);
             // The reference points into the list held by the panel, which outlives this lambda's
             // body.
             const MenuBarPanelModel::Count &rem = panel.counts()[0];
             EXPECT_EQ(rem.id, QStringLiteral("rem"));
             EXPECT_EQ(rem.value, 5);
             // Once something is late the unit names the late ones, while the value still counts
             // all five. With nothing late the unit reads "due", as the next case shows.
             EXPECT_EQ(rem.unit, QStringLiteral("2 late"));
             EXPECT_EQ(rem.spoken, QStringLiteral("Reminders: 5 due, 2 late"));
             EXPECT_TRUE(rem.red);
             ASSERT_EQ(panel.reminders().size(), 5);
             // Looking lines up by title keeps this case free of any claim about the order of the
             // reminders.
             QHash<QString, MenuBarPanelModel::Line> byTitle;
             for (const MenuBarPanelModel::Line &line : panel.reminders()) {
                 EXPECT_EQ(line.lead, QStringLiteral("Due"));
                 byTitle.insert(line.title, line);
             }
             // The trail gives the time alone for something due today. A late one with a time gets
             // day and time, "Mar 11 9:00 AM", and a late date-only one gets just the day.
             EXPECT_EQ(byTitle[QStringLiteral("Call")].trail, QStringLiteral("3:00 PM"));
             EXPECT_FALSE(byTitle[QStringLiteral("Call")].alert);
             EXPECT_EQ(byTitle[QStringLiteral("Shop")].trail, std::nullopt) << "date-only, due today";
             EXPECT_TRUE(byTitle[QStringLiteral("Late one")].alert);
             EXPECT_EQ(byTitle[QStringLiteral("Late one")].trail, QStringLiteral("Mar 11 9:00 AM"));
             EXPECT_TRUE(byTitle[QStringLiteral("Late two")].alert);
             EXPECT_EQ(byTitle[QStringLiteral("Late two")].trail, QStringLiteral("Yesterday"));
         }},
        {"no reminder due", {}, {Source::reminders}, [](const MenuBarPanelModel &panel) {
             // A connected source keeps its count even at zero, so the count's presence depends on
             // the connection and not on the items.
             ASSERT_EQ(panel.counts().size(), 1);
             EXPECT_EQ(panel.counts()[0].value, 0);
             EXPECT_EQ(panel.counts()[0].unit, QStringLiteral("due"));
             EXPECT_EQ(panel.counts()[0].spoken, QStringLiteral("Reminders: 0 due"));
             EXPECT_FALSE(panel.counts()[0].red);
             EXPECT_EQ(panel.emptyText(), QStringLiteral("Nothing left today."));
         }},
        {"only Messages", three, {Source::messages}, [](const MenuBarPanelModel &panel) {
             EXPECT_EQ(ids(panel.counts()), QStringList{QStringLiteral("msg")});
             EXPECT_EQ(panel.counts()[0].pane, Pane::app(Source::messages));
             // The text speaks of events and reminders only: it is present here although three
             // recent lines are listed.
             EXPECT_EQ(panel.emptyText(), QStringLiteral("Nothing left today."));
             EXPECT_EQ(panel.openTitle(), QStringLiteral("Open Quillory"));
             EXPECT_EQ(panel.openPane(), Pane{Pane::Kind::home});
             EXPECT_EQ(titles(panel.recent()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
             EXPECT_EQ(panel.recent()[0].lead, QStringLiteral("10:00 AM"));
             EXPECT_EQ(panel.recent()[0].bundleID, bundleID(Source::messages));
         }},
        {"four touched and one of yesterday", three + QList<Item>{touched(Source::messages, QStringLiteral("d"), berlin(3, 13, 7)),
                                                                 touched(Source::messages, QStringLiteral("old"), berlin(3, 12, 23))},
         {Source::messages}, [](const MenuBarPanelModel &panel) {
             // "d" was touched today at 7:00, so it is the limit of three that drops it. The case
             // after this one tests the day rule without help from the limit.
             EXPECT_EQ(titles(panel.recent()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
         }},
        {"nothing touched today", {touched(Source::messages, QStringLiteral("old"), berlin(3, 12, 23)),
                                   touched(Source::messages, QStringLiteral("undated"), std::nullopt)},
         {Source::messages}, [](const MenuBarPanelModel &panel) { EXPECT_TRUE(panel.recent().isEmpty()); }},
        {"no source", seven, {}, [](const MenuBarPanelModel &panel) {
             // The seven events are in the index here, but Calendar is not connected, so neither a
             // count nor a line may appear.
             EXPECT_TRUE(panel.counts().isEmpty());
             EXPECT_TRUE(panel.events().isEmpty());
             EXPECT_EQ(panel.emptyText(), QStringLiteral("Nothing connected yet."));
             // With nothing connected the main button changes both its text and its target, from
             // the home page to the connections page.
             EXPECT_EQ(panel.openTitle(), QStringLiteral("Connect your apps"));
             EXPECT_EQ(panel.openPane(), Pane{Pane::Kind::connections});
         }},
        {"the four counts in order", {}, {Source::mail, Source::messages, Source::reminders, Source::calendar},
         [](const MenuBarPanelModel &panel) {
             // The set names the sources in another order, so the order of the counts has to be
             // the panel's own.
             EXPECT_EQ(ids(panel.counts()), (QStringList{QStringLiteral("cal"), QStringLiteral("rem"), QStringLiteral("msg"), QStringLiteral("mail")}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One model serves all the cases, so the items and sources must be replaced before the
        // panel is built.
        show(c.items, c.enabled);
        c.check(panelOf(*model));
    }
}

TEST_F(MenuBarPanelModelTest, ATimedEventLeavesAtTheTickAfterItsEnd)
{
    model = make();
    spin();
    // A start at 10:30 and a length of 0.75 hours put the end at 11:15.
    show({ModelFixture::event(QStringLiteral("Standup"), berlin(3, 13, 10, 30), 0.75)}, {Source::calendar});
    EXPECT_EQ(panelOf(*model).counts()[0].value, 1);
    // 11:14:50: the clock has passed the end, the model's time not yet.
    pass(44 * 60 + 50);
    // Makes sure the model's time is still before the end; otherwise the next check would prove
    // nothing.
    ASSERT_LT(model->time().now(), berlin(3, 13, 11, 15));
    EXPECT_EQ(panelOf(*model).events().size(), 1);
    // 15 seconds after 11:14:50 is 11:15:05, past the end. Both the line and the count have to let
    // the event go.
    pass(15);
    EXPECT_TRUE(panelOf(*model).events().isEmpty());
    EXPECT_EQ(panelOf(*model).counts()[0].value, 0);
}

TEST_F(MenuBarPanelModelTest, FollowsTheConversationTheUnlockAndTheShortcut)
{
    model = make();
    spin();
    EXPECT_FALSE(panelOf(*model).showsConversation());
    // A turn with only an id and a question is enough to bring the conversation up; no answer is
    // needed.
    AskBox::Turn turn;
    turn.id = QUuid::createUuid();
    turn.question = QStringLiteral("What's on today?");
    model->ask().setTurns({turn});
    EXPECT_TRUE(panelOf(*model).showsConversation());
    model->ask().clear();
    EXPECT_FALSE(panelOf(*model).showsConversation());

    // The unlock is an end time and not a flag. An end 60 seconds ahead shows the private face,
    // and one a second ago does not, though a value is still set.
    model->privacy().setUnlockedUntil(clock.now().adding(60));
    EXPECT_TRUE(panelOf(*model).showsPrivate());
    model->privacy().setUnlockedUntil(clock.now().adding(-1));
    EXPECT_FALSE(panelOf(*model).showsPrivate()) << "an unlock already past";

    EXPECT_EQ(panelOf(*model).hideHelp(), QStringLiteral("Quick hide: Ctrl+K. Press it again to come back."));
    // Without a bound key the help drops the shortcut and the sentence about pressing it again.
    model->keys().set(KeyAction::quickHide, std::nullopt);
    EXPECT_EQ(panelOf(*model).hideHelp(), QStringLiteral("Quick hide"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
