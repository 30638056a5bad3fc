// Proposed reminders, events and notes: the card road, the checks of propose, and Add.
#include "AskFixture.h"

#include "AgentServer/DeskTexts.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"
#include "QuilloryApp/Support/ModelSeam.h"

namespace QUILLORY_UNITY_ID {

namespace {

using namespace AskFixture;
using Card = AskBox::Card;

// Follows a card from the question to the saved entry. A scripted reply stands in for the model,
// answered sends the question, and the card that results waits in its turn until add or set
// changes its state. Propose can also be called directly with the id of a turn, and it then
// appends further cards to that turn. The box keeps the current state, so tests read turns() again
// after a change, because cards they took earlier are copies.
class AskCardsTest : public AskFixture::Test {
protected:
    // Ties one reply to a question, so it has to run before that question is asked. It sets no
    // text field; a note with a body needs a reply built by hand.
    void scriptCard(const QString &question, const QString &kind, const QString &title, const QString &when)
    {
        ScriptedModel::Reply reply;
        reply.prompt = question;
        reply.value = QJsonObject{{QStringLiteral("kind"), kind}, {QStringLiteral("title"), title}, {QStringLiteral("when"), when}};
        script().add(reply);
    }
};

TEST_F(AskCardsTest, TheCardRoadFillsACardWithWhatTheUserSaid)
{
    // The second argument lists the connected apps. A reminder card can be made here because
    // Reminders is among them.
    seed({}, {Source::reminders, Source::calendar, Source::notes});
    AskBox &box = open();
    const QString milk = QStringLiteral("remind me to buy milk");
    // The title arrives with spaces around it and in lower case; the card has it trimmed and with
    // a capital first letter.
    scriptCard(milk, QStringLiteral("reminder"), QStringLiteral(" buy milk "), QStringLiteral("2026-01-05 18:00"));
    const AskBox::Turn first = answered(milk);
    EXPECT_EQ(first.answer, QStringLiteral("Here it is. Nothing is saved until you tap Add."));
    ASSERT_EQ(first.cards.size(), 1);
    const Card &card = first.cards.first();
    EXPECT_EQ(card.title, QStringLiteral("Buy milk"));
    EXPECT_EQ(card.tool, QStringLiteral("add_reminder"));
    EXPECT_EQ(card.source, Source::reminders);
    // No time was said, so the model's time is not taken.
    EXPECT_EQ(card.args, (QMap<QString, QString>{{QStringLiteral("title"), QStringLiteral("Buy milk")}}));
    EXPECT_EQ(card.detail, QStringLiteral("Reminder"));
    EXPECT_EQ(card.state, Card::State::of(Card::State::Kind::waiting));
    EXPECT_TRUE(AskBox::shown(first).isEmpty());

    // The question's own words pick the kind and the time.
    const QString ana = QStringLiteral("remind me to call Ana at 5");
    // The reply disagrees with the question twice. “Remind me” turns its event into a reminder,
    // and “at 5” gives 17:00 in place of its 05:00.
    scriptCard(ana, QStringLiteral("event"), QStringLiteral("call Ana"), QStringLiteral("2026-01-05 05:00"));
    // value(0) yields an empty card when none was made, so a failure shows up in the checks below
    // and not as a crash.
    const Card call = answered(ana).cards.value(0);
    EXPECT_EQ(call.tool, QStringLiteral("add_reminder"));
    EXPECT_EQ(call.args.value(QStringLiteral("due")), QStringLiteral("2026-01-05 17:00"));
    EXPECT_EQ(call.detail, QStringLiteral("Reminder · Today ") + When::time(berlin(2026, 1, 5, 17, 0)));

    const QString parking = QStringLiteral("jot down the parking level");
    // “Jot down” makes this a note although the reply says reminder.
    ScriptedModel::Reply note;
    note.prompt = parking;
    note.value = QJsonObject{{QStringLiteral("kind"), QStringLiteral("reminder")}, {QStringLiteral("title"), QStringLiteral("Parking")},
                             {QStringLiteral("when"), QString()}, {QStringLiteral("text"), QStringLiteral("Level 3\nRow B")}};
    script().add(note);
    const Card jotted = answered(parking).cards.value(0);
    EXPECT_EQ(jotted.tool, QStringLiteral("add_note"));
    // The body keeps both lines, while the detail under the title has room for the first one.
    EXPECT_EQ(jotted.args.value(QStringLiteral("body")), QStringLiteral("Level 3\nRow B"));
    EXPECT_EQ(jotted.detail, QStringLiteral("Note · Level 3"));

    // A card call that fails says so.
    EXPECT_EQ(answered(QStringLiteral("add the dentist")).failed,
              std::optional<QString>(QStringLiteral("Ask couldn't make a card for that. Try asking another way.")));

    // This card belongs to the oldest turn and several questions came after it, so set has to find
    // it by its id and not look in the last turn alone.
    box.set(card.id, Card::State::of(Card::State::Kind::cancelled));
    EXPECT_EQ(box.turns().first().cards.first().state, Card::State::of(Card::State::Kind::cancelled));
}

TEST_F(AskCardsTest, ProposeChecksTitlesDatesAndTheApp)
{
    // Reminders is left out on purpose. The model's reply is valid, so the missing app is the sole
    // reason no card appears.
    seed({}, {Source::calendar, Source::notes});
    AskBox &box = open();
    const QString question = QStringLiteral("remind me to buy milk");
    scriptCard(question, QStringLiteral("reminder"), QStringLiteral("buy milk"), QString());
    const AskBox::Turn turn = answered(question);
    EXPECT_EQ(turn.answer, QStringLiteral("Reminders isn't connected in Quillory, so Ask can't add there."));
    EXPECT_TRUE(turn.cards.isEmpty());

    using Kind = AskBox::AddKind;
    // The turn is already answered, but its id still accepts proposals. An id that belongs to no
    // turn is turned away first.
    const QUuid id = turn.id;
    EXPECT_EQ(box.propose(QUuid::createUuid(), Kind::note, QStringLiteral("x"), std::nullopt, std::nullopt, std::nullopt),
              QStringLiteral("No question is open."));
    EXPECT_EQ(box.propose(id, Kind::note, QStringLiteral(" \n"), std::nullopt, std::nullopt, std::nullopt), QStringLiteral("Give it a short title."));
    // Reminders isn't connected here either, yet the complaint is about the date, so the format is
    // checked before the app.
    EXPECT_EQ(box.propose(id, Kind::reminder, QStringLiteral("Milk"), QStringLiteral("Friday"), std::nullopt, std::nullopt),
              QStringLiteral("Give when as YYYY-MM-DD HH:MM, or YYYY-MM-DD."));
    // Propose wants a written date. Phrases that heard would understand, such as “tomorrow at 5”,
    // are refused.
    EXPECT_EQ(box.propose(id, Kind::event, QStringLiteral("Fair"), QStringLiteral("tomorrow at 5"), std::nullopt, std::nullopt),
              QStringLiteral("An event needs when: YYYY-MM-DD HH:MM, or YYYY-MM-DD for all day."));

    // An end before its start is dropped without a word.
    EXPECT_EQ(box.propose(id, Kind::event, QStringLiteral("lunch"), QStringLiteral("2026-01-06 13:00"), QStringLiteral("2026-01-06 12:00"),
                          QStringLiteral("LUNCH")),
              QStringLiteral("Card shown to the user: an event on Tue Jan 6 1:00 PM, “Lunch”. It saves only when they tap its Add button."));
    // The map is compared whole, so it also proves what is gone: the end at 12:00, an hour before
    // the start, and the text “LUNCH”, which repeats the title but for its case.
    Card lunch = box.turns().last().cards.last();
    EXPECT_EQ(lunch.args, (QMap<QString, QString>{{QStringLiteral("title"), QStringLiteral("Lunch")},
                                                  {QStringLiteral("start"), QStringLiteral("2026-01-06 13:00")}}));
    EXPECT_EQ(lunch.detail, QStringLiteral("Event · Tomorrow ") + When::time(berlin(2026, 1, 6, 13, 0)));

    // A day with an end that has a time: the end was the start.
    box.propose(id, Kind::event, QStringLiteral("Talk"), QStringLiteral("2026-01-05"), QStringLiteral("2026-01-05 15:00"), std::nullopt);
    const Card talk = box.turns().last().cards.last();
    EXPECT_EQ(talk.args.value(QStringLiteral("start")), QStringLiteral("2026-01-05 15:00"));
    // Keeping the end as well would leave an event that starts and ends at 15:00.
    EXPECT_FALSE(talk.args.contains(QStringLiteral("end")));

    // An end after the start is kept, and the detail then shows a range that names the day once.
    box.propose(id, Kind::event, QStringLiteral("Walk"), QStringLiteral("2026-01-05 15:00"), QStringLiteral("2026-01-05 16:30"), std::nullopt);
    const Card walk = box.turns().last().cards.last();
    EXPECT_EQ(walk.args.value(QStringLiteral("end")), QStringLiteral("2026-01-05 16:30"));
    EXPECT_EQ(walk.detail, QStringLiteral("Event · Today ") + When::time(berlin(2026, 1, 5, 15, 0)) + QStringLiteral("–") +
                               When::time(berlin(2026, 1, 5, 16, 30)));
}

TEST_F(AskCardsTest, AddSavesAsAskWithoutSpendingTheBudgetAndShowsARefusalUnchanged)
{
    AskBox &box = open({QStringLiteral("--demo")});
    // The demo data has to bring Reminders along, or no card would be made and the rest would test
    // nothing.
    ASSERT_TRUE(model->sources().enabled().contains(Source::reminders));
    const QString question = QStringLiteral("remind me to water the plants");
    scriptCard(question, QStringLiteral("reminder"), QStringLiteral("Water the plants"), QString());
    const Card card = answered(question).cards.value(0);
    AgentDesk &desk = *model->agents;
    // The log may already hold entries, so later checks compare with this count and not with zero.
    const qsizetype logged = desk.log().size();

    // Add returns before the save is done. The card reads as adding at once, and the outcome
    // arrives later.
    box.add(card);
    EXPECT_EQ(box.turns().last().cards.first().state, Card::State::of(Card::State::Kind::adding));
    ASSERT_TRUE(until([&] { return box.turns().last().cards.first().state.kind != Card::State::Kind::adding; }));
    // The wait above ends on any state other than adding, a failure included, so the outcome needs
    // its own check.
    EXPECT_EQ(box.turns().last().cards.first().state, Card::State::of(Card::State::Kind::added));
    // The newest entry comes first in the log. Stopping here on a wrong count keeps the checks on
    // first() from reading another entry.
    ASSERT_EQ(desk.log().size(), logged + 1);
    EXPECT_EQ(desk.log().first().agent, QStringLiteral("Ask"));
    EXPECT_EQ(desk.log().first().tool, QStringLiteral("add_reminder"));
    // An add that the user tapped is logged under the agent name Ask but takes nothing from the
    // budget.
    EXPECT_EQ(desk.budget().used(clock.now()), 0);

    // Reminders went away after the card was made: the desk's refusal shows as it is.
    const QString again = QStringLiteral("remind me to feed the cat");
    scriptCard(again, QStringLiteral("reminder"), QStringLiteral("Feed the cat"), QString());
    const Card cat = answered(again).cards.value(0);
    // This must come after the card is made, since without Reminders the question would get a
    // refusal and no card. It shows that the connection is checked again when the card is added.
    ModelSeam::setEnabled(*model, model->sources().enabled() - QSet<Source>{Source::reminders});
    box.add(cat);
    ASSERT_TRUE(until([&] { return box.turns().last().cards.first().state.kind == Card::State::Kind::failed; }));
    EXPECT_EQ(box.turns().last().cards.first().state, Card::State::failed(DeskTexts::notConnected(Source::reminders)));
    // A refused add leaves no log entry, so the count still stands at the one successful save.
    EXPECT_EQ(desk.log().size(), logged + 1);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
