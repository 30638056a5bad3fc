// The entries of Siri and Shortcuts: their own gate in front of the desk's guard, the agent's
// refusals said to the user, and what each entry reads, logs and opens. Berlin, Friday 1 May
// 2026, 09:00.
#include "DeskFixture.h"

#include "Fixtures/ItemFactory.h"
#include "Model/DayQueries.h"
#include "Model/DemoState.h"
#include "Model/PrivacyGate.h"

#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

using ItemFactory::item;

// The agent name that log entries made through the Siri entries must carry, so the user can tell
// them from those of a connected agent.
const QString siriAgent = QStringLiteral("Siri and Shortcuts");

// Calls the entries of Siri and Shortcuts directly on the desk and checks their results, the texts
// of the refusals they throw, and the log. Tests without the demo flag turn Siri on themselves
// after open(); those opened with --demo use the entries straight away. Adding and the check entry
// are driven to their end by run(), while the other entries give their result at once. refusalOf()
// turns a thrown refusal into text, so a refusal and a success can be compared in the same way.
class AgentDeskSiriTest : public DeskFixture::Test {
protected:
    // The refusal text of an entry, or a note that it went through.
    static QString refusalOf(const std::function<void()> &entry)
    {
        // Just a Refusal is turned into text. Another exception goes on to the test runner and
        // fails the test, and an entry that goes through gives a text that matches no expected
        // refusal.
        try {
            entry();
        } catch (const Refusal &refusal) {
            return refusal.text();
        }
        return QStringLiteral("(no refusal)");
    }

    QString siriAddRefusal(const QString &tool, const QJsonObject &args)
    {
        // The call and run() are both inside the lambda, so a refusal is caught whether it is
        // thrown at the call or while the addition is carried out.
        return refusalOf([&] { run(desk().siriAdd(tool, args)); });
    }

    static Item note(const QString &key, const QString &title)
    {
        // The kind is set to "note" because the kind can decide what is shown: a note of kind
        // "locked" is kept from agents.
        Item each = item(Source::notes, key, title);
        each.kind = QStringLiteral("note");
        return each;
    }

    void markPrivate(const QString &id)
    {
        // Both steps are needed in this order: the index keeps the mark, and the gate then reads
        // it. Call it after open().
        model->index().setPrivate(id, true);
        model->privacy().reloadPrivate();
    }
};

TEST_F(AgentDeskSiriTest, TheSiriSwitchThenQuickHideGateEveryEntryButTheCheck)
{
    seed({note(QStringLiteral("tulips"), QStringLiteral("Tulips"))});
    AgentDesk &agents = open();
    const QString id = QStringLiteral("notes:tulips");
    // The lambdas hold references to the desk and the id, which live as long as the test. The
    // arguments would succeed with Siri on, so a refusal can come just from the gate.
    const QList<std::pair<const char *, std::function<void()>>> entries{
        {"siriGate", [&] { agents.siriGate(); }},
        {"siriAdd", [&] { run(agents.siriAdd(QStringLiteral("add_note"), {{QStringLiteral("title"), QStringLiteral("Milk")}})); }},
        {"siriAgenda", [&] { agents.siriAgenda(0); }},
        {"siriFind", [&] { agents.siriFind(QStringLiteral("tulips"), 5); }},
        {"siriItems", [&] { agents.siriItems({id}); }},
        {"siriOpen", [&] { agents.siriOpen(id); }},
    };
    // The second row has both reasons to refuse and must give the text about the switch, so the
    // switch is checked before quick hide. The third shows that quick hide refuses even with Siri
    // on, and without saying why.
    const struct {
        bool siri;
        bool hidden;
        QString text;
    } rows[] = {
        {false, false, QStringLiteral("Siri and Shortcuts are off in Quillory. Turn them on in Quillory ▸ Settings ▸ Agents.")},
        {false, true, QStringLiteral("Siri and Shortcuts are off in Quillory. Turn them on in Quillory ▸ Settings ▸ Agents.")},
        {true, true, QStringLiteral("Quillory isn't available right now.")},
    };
    // Agent connect is on here, so the refusals below can't come from that switch.
    ASSERT_TRUE(agents.on());
    for (const auto &row : rows) {
        agents.setSiriOn(row.siri);
        model->setHidden(row.hidden);
        for (const auto &[name, entry] : entries)
            EXPECT_EQ(refusalOf(entry), row.text) << name << " siri " << row.siri << " hidden " << row.hidden;
    }
    // A call stopped at the gate leaves no line in the log.
    EXPECT_TRUE(agents.log().isEmpty());

    // Siri works with agent connect off; the check entry knows neither switch.
    model->setHidden(false);
    agents.setSiriOn(true);
    // Now the other way round: agent connect is off, and Siri must still find the note.
    agents.setOn(false);
    EXPECT_EQ(ItemFactory::ids(agents.siriFind(QStringLiteral("tulips"), 5)), QStringList{id});
    agents.setSiriOn(false);
    model->setHidden(true);
    // Siri is off and Quillory hidden, yet the answer is neither of those texts. The check entry
    // refuses for a reason of its own, as this desk wasn't opened with --demo.
    EXPECT_EQ(refusalOf([&] { run(agents.callForCheck(QStringLiteral("status"), {}, QStringLiteral("Check agent"))); }),
              QStringLiteral("Demo only."));
}

TEST_F(AgentDeskSiriTest, AddRefusalsAreSaidToTheUser)
{
    seed({}, {Source::reminders});
    AgentDesk &agents = open();
    agents.setSiriOn(true);
    // Reading is allowed and adding isn't. An agent is told what "the user" hasn't let it do; here
    // the person asking is the user, so the text says "You".
    agents.setReach(Reach::read, Source::reminders);
    EXPECT_EQ(siriAddRefusal(QStringLiteral("add_reminder"), {{QStringLiteral("title"), QStringLiteral("Milk")}}),
              QStringLiteral("You haven't allowed adding to Reminders. You can allow it in Quillory ▸ Settings ▸ Agents."));
    // Refusals of another kind pass unchanged.
    agents.setReach(Reach::write, Source::reminders);
    // With adding allowed, the blank title is the next thing to be refused, and that text already
    // suits the user as it is.
    EXPECT_EQ(siriAddRefusal(QStringLiteral("add_reminder"), {{QStringLiteral("title"), QStringLiteral(" ")}}),
              QStringLiteral("A reminder needs a title."));
    EXPECT_EQ(siriAddRefusal(QStringLiteral("add_event"), {{QStringLiteral("title"), QStringLiteral("Lunch")}}),
              QStringLiteral("Calendar isn't connected in Quillory."));
    EXPECT_TRUE(agents.log().isEmpty());
}

TEST_F(AgentDeskSiriTest, AdditionsCountAgainstTheBudgetAndAreLoggedAsSiri)
{
    AgentDesk &agents = open({QStringLiteral("--demo")});
    // Uses up the whole budget, whatever its limit is. The titles count from 0, so "Milk 19" on
    // the newest line below means that 20 went in.
    for (int i = 0; i < agents.budget().limit; ++i)
        run(agents.siriAdd(QStringLiteral("add_reminder"), {{QStringLiteral("title"), QStringLiteral("Milk %1").arg(i)}}));
    EXPECT_EQ(agents.log().first().agent, siriAgent);
    EXPECT_EQ(agents.log().first().line, QStringLiteral("Added reminder \u201CMilk 19\u201D"));
    // An addition can be taken back, so its entry holds the id of the new reminder, where a read
    // leaves this empty.
    EXPECT_TRUE(agents.log().first().undo.startsWith(QLatin1String("demo:reminders:demo-agent-")));

    // The 21st addition is refused and the desk stays on hold, so additions through Siri are held
    // to the same budget as those of agents.
    EXPECT_EQ(siriAddRefusal(QStringLiteral("add_reminder"), {{QStringLiteral("title"), QStringLiteral("One more")}}),
              QStringLiteral("Quillory paused new items: 20 were added in the last hour. You can let it continue in Quillory ▸ Settings ▸ Agents."));
    EXPECT_TRUE(agents.held());
    EXPECT_EQ(agents.log().first().agent, siriAgent);
}

TEST_F(AgentDeskSiriTest, TheAgendaNamesTheAppsAgentsMayNotRead)
{
    const Date today = berlin(2026, 5, 1, 12);
    const Date tomorrow = berlin(2026, 5, 2, 12);
    // Bread at noon is seeded before eggs at 08:00, so the expected eggs, bread shows that the
    // reminders are sorted by time.
    seed({ModelFixture::event(QStringLiteral("lunch"), today), ModelFixture::event(QStringLiteral("dinner"), tomorrow),
          ModelFixture::reminder(QStringLiteral("milk"), today), ModelFixture::reminder(QStringLiteral("bread"), tomorrow),
          ModelFixture::reminder(QStringLiteral("eggs"), berlin(2026, 5, 2, 8))});
    AgentDesk &agents = open();
    agents.setSiriOn(true);

    agents.setReach(Reach::off, Source::calendar);
    // The argument counts days from today: 1 is 2 May, 0 is 1 May.
    AgentDesk::SiriAgenda agenda = agents.siriAgenda(1);
    EXPECT_TRUE(agenda.events.isEmpty());
    // Compares with the model's own query for that day, so Siri and the app can't drift apart; the
    // next line pins the ids themselves, in case both were wrong in the same way.
    EXPECT_EQ(ItemFactory::ids(agenda.reminders), ItemFactory::ids(model->days().reminders(model->days().day(1))));
    EXPECT_EQ(ItemFactory::ids(agenda.reminders), (QStringList{QStringLiteral("reminders:eggs"), QStringLiteral("reminders:bread")}));
    // Names the closed app, so that the empty list of events isn't read out as a free day.
    EXPECT_EQ(agenda.closed, QStringList{QStringLiteral("Calendar")});
    EXPECT_EQ(agents.log().first().line, QStringLiteral("Read the agenda for Tomorrow"));
    EXPECT_EQ(agents.log().first().tool, QStringLiteral("agenda"));
    EXPECT_EQ(agents.log().first().agent, siriAgent);
    EXPECT_TRUE(agents.log().first().undo.isEmpty());

    agents.setReach(Reach::read, Source::calendar);
    agenda = agents.siriAgenda(0);
    EXPECT_EQ(ItemFactory::ids(agenda.events), QStringList{QStringLiteral("calendar:lunch")});
    EXPECT_EQ(ItemFactory::ids(agenda.reminders), QStringList{QStringLiteral("reminders:milk")});
    EXPECT_TRUE(agenda.closed.isEmpty());
    EXPECT_EQ(agents.log().first().line, QStringLiteral("Read the agenda for Today"));

    agents.setReach(Reach::off, Source::calendar);
    agents.setReach(Reach::off, Source::reminders);
    // Even with both apps closed the entry doesn't refuse. It gives empty lists and both names,
    // Calendar first.
    agenda = agents.siriAgenda(0);
    EXPECT_EQ(agenda.closed, (QStringList{QStringLiteral("Calendar"), QStringLiteral("Reminders")}));
    EXPECT_TRUE(agenda.events.isEmpty() && agenda.reminders.isEmpty());
}

TEST_F(AgentDeskSiriTest, FindTrimsCutsAndLeavesOutWhatAgentsMayNotSee)
{
    QList<Item> notes;
    // Twelve notes match. One is marked private below and the matching mail is in a closed app,
    // which leaves the 11 expected.
    for (int i = 0; i < 12; ++i)
        notes.append(note(QStringLiteral("n%1").arg(i), QStringLiteral("Tulip bulbs %1").arg(i)));
    Item mail = item(Source::mail, QStringLiteral("m1"), QStringLiteral("Tulip order"));
    seed(notes + QList<Item>{mail});
    AgentDesk &agents = open();
    agents.setSiriOn(true);
    markPrivate(QStringLiteral("notes:n0"));
    agents.setReach(Reach::off, Source::mail);

    // Blank words give an empty list here, where the agents' search tool refuses them.
    EXPECT_TRUE(agents.siriFind(QStringLiteral(" \n\t "), 5).isEmpty());
    const QList<Item> five = agents.siriFind(QStringLiteral("  tulip\n"), 5);
    EXPECT_EQ(five.size(), 5);
    const QList<Item> all = agents.siriFind(QStringLiteral("tulip"), 200);
    EXPECT_EQ(all.size(), 11);
    // A smaller limit cuts the same ranking short: the five are the first five of the full list.
    EXPECT_EQ(ItemFactory::ids(five), ItemFactory::ids(all.mid(0, 5)));
    for (const Item &found : all)
        EXPECT_TRUE(found.source == Source::notes && found.id != QLatin1String("notes:n0")) << found.id.toStdString();
    // A limit of zero or less gives nothing. The agents' tools differ, as they raise such a limit
    // to 1.
    EXPECT_TRUE(agents.siriFind(QStringLiteral("tulip"), 0).isEmpty());
    EXPECT_TRUE(agents.siriFind(QStringLiteral("tulip"), -3).isEmpty());
    // Finding isn't logged, in contrast to reading the agenda or opening an item.
    EXPECT_TRUE(agents.log().isEmpty());
}

TEST_F(AgentDeskSiriTest, ItemsKeepTheGivenOrderAndSkipWhatCannotBeShown)
{
    Item locked = note(QStringLiteral("locked"), QStringLiteral("Diary"));
    locked.kind = QStringLiteral("locked");
    seed({note(QStringLiteral("a"), QStringLiteral("A")), note(QStringLiteral("b"), QStringLiteral("B")),
          note(QStringLiteral("secret"), QStringLiteral("Secret")), locked});
    AgentDesk &agents = open();
    agents.setSiriOn(true);
    markPrivate(QStringLiteral("notes:secret"));
    // The unknown, private and locked ids are skipped without a refusal, and b stays ahead of a as
    // asked for.
    EXPECT_EQ(ItemFactory::ids(agents.siriItems({QStringLiteral("notes:b"), QStringLiteral("notes:missing"), QStringLiteral("notes:secret"),
                                                 QStringLiteral("notes:locked"), QStringLiteral("notes:a")})),
              (QStringList{QStringLiteral("notes:b"), QStringLiteral("notes:a")}));

    // What siriOpen refuses, it neither logs nor opens.
    for (const QString &id : {QStringLiteral("notes:secret"), QStringLiteral("notes:locked"), QStringLiteral("notes:missing")})
        EXPECT_EQ(refusalOf([&] { agents.siriOpen(id); }), QStringLiteral("Quillory can't find that item.")) << id.toStdString();
    // The note "a" was shown a moment ago, so the closed app alone is what makes siriOpen refuse
    // it now, in the same words as for an unknown id.
    agents.setReach(Reach::off, Source::notes);
    EXPECT_EQ(refusalOf([&] { agents.siriOpen(QStringLiteral("notes:a")); }), QStringLiteral("Quillory can't find that item."));
    EXPECT_TRUE(agents.log().isEmpty());
}

TEST_F(AgentDeskSiriTest, OpenLogsAndOpensTheItemInItsApp)
{
    AgentDesk &agents = open({QStringLiteral("--demo")});
    const QList<Item> notes = model->index().all(Source::notes);
    // Stops the test if the demo index has no notes, since first() on an empty list isn't allowed.
    ASSERT_FALSE(notes.isEmpty());
    const Item shown = notes.first();
    const Item opened = agents.siriOpen(shown.id);
    EXPECT_EQ(opened.id, shown.id);
    // A demo run notes the id of the opened item in its state, which lets the test see that the
    // item was opened once.
    EXPECT_EQ(model->demoState().demoOpened, QStringList{shown.id});
    EXPECT_EQ(agents.log().first().line, QStringLiteral("Opened \u201C") + shown.title + QStringLiteral("\u201D in Notes"));
    EXPECT_EQ(agents.log().first().tool, QStringLiteral("open"));
    EXPECT_EQ(agents.log().first().agent, siriAgent);
    EXPECT_TRUE(agents.log().first().undo.isEmpty());
}

TEST_F(AgentDeskSiriTest, TheCheckRunsAnyToolAsItsAgentInDemoRuns)
{
    AgentDesk &agents = open({QStringLiteral("--demo")});
    // Agent connect is off and Quillory is hidden, but in a demo run the check entry still gets
    // its answer, logged under the name passed in.
    agents.setOn(false);
    model->setHidden(true);
    const QString reply = run(agents.callForCheck(QStringLiteral("list_plans"), {}, QStringLiteral("Check agent")));
    EXPECT_TRUE(QJsonDocument::fromJson(reply.toUtf8()).isObject()) << reply.toStdString();
    EXPECT_EQ(agents.log().first().agent, QStringLiteral("Check agent"));
    // An unknown tool is refused with its name in the text, so a mistyped name in a check shows up
    // plainly.
    EXPECT_EQ(refusalOf([&] { run(agents.callForCheck(QStringLiteral("nothing"), {}, QStringLiteral("Check agent"))); }),
              QStringLiteral("Quillory has no tool called nothing."));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
