// The conversation: streaming into turns, failures, stop and clear, and the tool session's life.
#include "AskFixture.h"

#include "GenerationError.h"

namespace QUILLORY_UNITY_ID {

namespace {

using namespace AskFixture;
using ItemFactory::ids;
using ItemFactory::item;
using Kind = GenerationError::Kind;

// Runs whole conversations through the Ask box and checks what its turns hold at the end. A test
// seeds the index, opens the box over it and queues scripted replies, mostly one for the route and
// one for the streamed answer, before it sends the question. Time stands still unless a test moves
// the clock, so a reply's delay is what holds an answer at the point to be looked at. The box is
// busy only until an answer's first text, which lets two answers run side by side. The recorder
// notes how many prompts a session has had, and so shows when the box started a new one.
class AskPipelineTest : public AskFixture::Test {};

TEST_F(AskPipelineTest, SnapshotsReplaceTheAnswerAndTheFirstTextEndsWorking)
{
    seed({});
    AskBox &box = open();
    const QString question = QStringLiteral("why is the sky blue");
    script().add(routed(question, QStringLiteral("general")));
    // Each snapshot is the whole text so far, not an addition: after “Hel” and “Hello” the answer
    // must read “Hello”, not “HelHello”.
    ScriptedModel::Reply reply = streamed(question, {QStringLiteral("Hel"), QStringLiteral("Hello")});
    reply.delay = 1;
    script().add(reply);

    const TaskHandle task = box.send(question);
    ASSERT_TRUE(task);
    EXPECT_TRUE(box.busy());
    EXPECT_EQ(box.turns().last().working, std::optional<QString>(QStringLiteral("Thinking")));
    // The clock moves by 0.05 a turn and the wait ends at the first text, so the checks that
    // follow see the answer while it is still growing.
    ASSERT_TRUE(until([&] {
        clock.advance(0.05);
        return !box.turns().last().answer.isEmpty();
    }));
    EXPECT_EQ(box.turns().last().answer, QStringLiteral("Hel"));
    EXPECT_EQ(box.turns().last().working, std::nullopt);
    // Busy ends with the first text, not with the task, which has yet to bring “Hello”. A second
    // question can be sent from this point on.
    EXPECT_FALSE(box.busy());
    finish(task);
    EXPECT_EQ(box.turns().last().answer, QStringLiteral("Hello"));
    EXPECT_EQ(box.turns().last().failed, std::nullopt);
    // The general road's session is told today's date and has no tools.
    const ScriptedModel::Received &got = script().received().last();
    EXPECT_TRUE(got.tools.isEmpty());
    EXPECT_TRUE(got.instructions.contains(QStringLiteral("Today is Monday, January 5, 2026.\n")));
}

TEST_F(AskPipelineTest, EachErrorKindGivesItsText)
{
    seed({});
    open();
    // Two pairs of kinds share a text: a guardrail and a refusal, and a rate limit and concurrent
    // requests. An exceeded context window is left out because it is tried again before it fails,
    // which the next test covers.
    const QList<std::pair<Kind, QString>> rows{
        {Kind::assetsUnavailable, QStringLiteral("Ask is still getting ready on this Mac. Try again in a few minutes.")},
        {Kind::guardrailViolation, QStringLiteral("Ask can't help with that one.")},
        {Kind::refusal, QStringLiteral("Ask can't help with that one.")},
        {Kind::unsupportedLanguageOrLocale, QStringLiteral("Ask can't read that language yet.")},
        {Kind::rateLimited, QStringLiteral("Ask is busy. Try again in a moment.")},
        {Kind::concurrentRequests, QStringLiteral("Ask is busy. Try again in a moment.")},
        {Kind::decodingFailure, QStringLiteral("Ask couldn't answer that. Try asking another way.")},
    };
    for (const auto &[kind, text] : rows) {
        // The kind's name makes each question different, so the route and the reply added for one
        // row can't be taken for those of another. All rows run in one conversation.
        const QString question = QStringLiteral("what rhymes with ") + GenerationError::rawValue(kind);
        script().add(routed(question, QStringLiteral("general")));
        // Without snapshots the error comes before any text, so it is the failure itself that has
        // to take “Thinking” off the turn.
        ScriptedModel::Reply reply = streamed(question, {});
        reply.error = kind;
        script().add(reply);
        const AskBox::Turn turn = answered(question);
        EXPECT_EQ(turn.failed, std::optional<QString>(text)) << GenerationError::rawValue(kind).toStdString();
        EXPECT_EQ(turn.working, std::nullopt);
    }
}

TEST_F(AskPipelineTest, AnOverflowIsTriedOnceMoreInANewToolSession)
{
    seed({});
    AskBox &box = open();
    const QString question = QStringLiteral("what rhymes with orange");
    script().add(routed(question, QStringLiteral("general")));
    // Some text arrives before the overflow, so the first attempt has already written to the turn
    // when it fails.
    ScriptedModel::Reply overflow = streamed(question, {QStringLiteral("Partly")});
    overflow.error = Kind::exceededContextWindowSize;
    // Added twice, once for each attempt. With both overflowing, the turn fails for good and shows
    // the text for it.
    script().add(overflow);
    script().add(overflow);
    const AskBox::Turn turn = answered(question);
    EXPECT_EQ(turn.failed, std::optional<QString>(QStringLiteral("That's more than Ask can hold at once. Try a narrower question.")));
    // The retry skipped routing and went to the tool session.
    ASSERT_EQ(script().received().size(), 3);
    // Of the three calls, number 0 is the classifier, 1 the general session without tools and 2
    // the second attempt, which is offered all six tools.
    EXPECT_TRUE(script().received().at(1).tools.isEmpty());
    EXPECT_EQ(script().received().at(2).tools,
              QStringList({QStringLiteral("find"), QStringLiteral("day"), QStringLiteral("person"), QStringLiteral("latest"),
                           QStringLiteral("read"), QStringLiteral("add")}));

    // A retry that answers leaves no trace of the first attempt.
    const QString next = QStringLiteral("what rhymes with silver");
    script().add(routed(next, QStringLiteral("general")));
    script().add(overflow);
    script().add(streamed(next, {QStringLiteral("Nothing does.")}));
    const AskBox::Turn retried = answered(next);
    EXPECT_EQ(retried.answer, QStringLiteral("Nothing does."));
    EXPECT_EQ(retried.failed, std::nullopt);
    // Two questions make two turns: the second attempt at the first question stayed in that
    // question's own turn.
    EXPECT_EQ(box.turns().size(), 2);
}

TEST_F(AskPipelineTest, StopBeforeAnyTextSaysStoppedAndEndsTheAnswer)
{
    seed({});
    AskBox &box = open();
    const QString question = QStringLiteral("why is the sea salty");
    script().add(routed(question, QStringLiteral("general")));
    ScriptedModel::Reply slow = streamed(question, {QStringLiteral("Because")});
    // The waits in this test don't move the clock, so the 30 seconds never run out and only the
    // stop can end the task.
    slow.delay = 30;
    script().add(slow);
    const TaskHandle task = box.send(question);
    // Two received calls mean that routing is over and the answer's own call is under way, so the
    // stop meets the stream and not the classifier.
    ASSERT_TRUE(until([&] { return !script().received().isEmpty() && script().received().size() == 2; }));
    box.stop();
    // Checked without turning the event loop again: stop changes the turn at once, before the task
    // has ended.
    EXPECT_EQ(box.turns().last().failed, std::optional<QString>(QStringLiteral("Stopped.")));
    EXPECT_EQ(box.turns().last().working, std::nullopt);
    // The model call ends at once rather than after its delay.
    EXPECT_TRUE(until([&] { return task.isFinished(); }));
    EXPECT_EQ(box.turns().last().answer, QString());
    // Stop with nothing running changes nothing.
    const QList<AskBox::Turn> before = box.turns();
    box.stop();
    EXPECT_EQ(box.turns(), before);
}

TEST_F(AskPipelineTest, NothingStartsWithoutTextWhileBusyHiddenOrWithoutModel)
{
    seed({});
    AskBox &box = open();
    // A draft of nothing but white space is refused and stays in the box exactly as typed. An
    // accepted question, further down, takes its draft with it.
    box.setDraft(QStringLiteral(" \n "));
    EXPECT_FALSE(box.send());
    EXPECT_EQ(box.draft(), QStringLiteral(" \n "));

    box.setLanguageModel(std::make_shared<UnavailableModel>(LanguageModel::Availability::off));
    box.setDraft(QStringLiteral("anything new?"));
    EXPECT_FALSE(box.send());
    EXPECT_EQ(box.ready(), AskBox::Ready::off);
    // With the working model back and the draft still “anything new?”, being hidden is the only
    // reason left for the next refusal.
    box.setLanguageModel(recorder);

    model->setHidden(true);
    EXPECT_FALSE(box.send());
    model->setHidden(false);
    EXPECT_TRUE(box.turns().isEmpty());
    // Hiding cleared the draft along with the conversation.
    EXPECT_EQ(box.draft(), QString());

    // The word “text” at the start settles the route, and the answer is a fixed sentence, so no
    // reply has to be scripted.
    box.setDraft(QStringLiteral("text Ana I'm late"));
    const TaskHandle task = box.send();
    ASSERT_TRUE(task);
    EXPECT_EQ(box.draft(), QString());
    // Refused because the first question has no text yet. The single turn counted at the end shows
    // that a refused question leaves none behind.
    EXPECT_FALSE(box.send(QStringLiteral("and then?")));
    finish(task);
    EXPECT_EQ(box.turns().size(), 1);
    EXPECT_EQ(box.turns().last().answer,
              QStringLiteral("I can't send messages or email from here. I can read them, and add reminders, events and notes."));
}

TEST_F(AskPipelineTest, FiveToolQuestionsMakeTwoSessions)
{
    seed({});
    AskBox &box = open();
    // The questions share a language and no tool is called, so neither a change of language nor
    // the number of items can end the session; only the count of questions can.
    for (int i = 1; i <= 5; ++i) {
        const QString question = QStringLiteral("where did I leave note %1").arg(i);
        script().add(routed(question, QStringLiteral("mine")));
        script().add(streamed(question, {QStringLiteral("It is in the drawer.")}));
        EXPECT_EQ(answered(question).answer, QStringLiteral("It is in the drawer."));
    }
    QList<int> prompts;
    for (const Recorder::Request &request : std::as_const(recorder->requests))
        prompts << request.prompts;
    // The count includes the question being asked. Questions one to four reach 1, 2, 3 and 4 in
    // one session, and the fifth is 1 again in a new one. The conversation itself keeps all five
    // turns.
    EXPECT_EQ(prompts, QList<int>({1, 2, 3, 4, 1}));
    EXPECT_EQ(box.turns().size(), 5);
}

TEST_F(AskPipelineTest, AnotherLanguageOrFifteenItemsStartANewSessionNumberedFromOne)
{
    QList<Item> items;
    for (int i = 0; i < 8; ++i)
        items << item(Source::notes, QStringLiteral("a%1").arg(i), QStringLiteral("Alpha %1").arg(i));
    for (int i = 0; i < 7; ++i)
        items << item(Source::notes, QStringLiteral("b%1").arg(i), QStringLiteral("Bravo %1").arg(i));
    items << item(Source::notes, QStringLiteral("c"), QStringLiteral("Charlie"));
    seed(items);
    AskBox &box = open();
    const auto find = [](const QString &words) {
        return ScriptedModel::ToolCall{QStringLiteral("find"), QJsonObject{{QStringLiteral("words"), words}}};
    };
    const QString first = QStringLiteral("where are my alpha and bravo notes");
    script().add(routed(first, QStringLiteral("mine")));
    // The two searches match 8 and 7 notes, which makes exactly the 15 items that fill a session.
    script().add(streamed(first, {QStringLiteral("Here.")}, {find(QStringLiteral("alpha")), find(QStringLiteral("bravo"))}));
    answered(first);
    EXPECT_EQ(box.seen().size(), 15);

    const QString second = QStringLiteral("and where is the charlie note");
    script().add(routed(second, QStringLiteral("mine")));
    script().add(streamed(second, {QStringLiteral("There.")}, {find(QStringLiteral("charlie"))}));
    answered(second);
    ASSERT_EQ(recorder->requests.size(), 2);
    // Only the second question, far from the limit of four, so it is the 15 items that ended the
    // session. Had it gone on, Charlie would have been #16; instead the numbers start at #1 and
    // the seen items hold Charlie alone.
    EXPECT_EQ(recorder->requests.at(1).prompts, 1);
    EXPECT_TRUE(recorder->requests.at(1).outputs.value(0).startsWith(QStringLiteral("#1 Note “Charlie”")))
        << recorder->requests.at(1).outputs.value(0).toStdString();
    EXPECT_EQ(ids(box.seen()), QStringList({QStringLiteral("notes:c")}));

    // A question in another language starts again too.
    const QString german = QStringLiteral("Wo habe ich die Notiz über den Garten gespeichert?");
    // The session before this has had one question and one item, so only the change from English
    // to German can end it.
    script().add(routed(german, QStringLiteral("mine")));
    script().add(streamed(german, {QStringLiteral("Im Ordner.")}));
    answered(german);
    ASSERT_EQ(recorder->requests.size(), 3);
    EXPECT_EQ(recorder->requests.at(2).prompts, 1);
    EXPECT_TRUE(recorder->requests.at(2).prompt.endsWith(QStringLiteral("(Answer in German.)")));
}

TEST_F(AskPipelineTest, AnAnswerRunningBesideAnotherKeepsItsItemsAndCardsOnItsOwnTurn)
{
    seed({item(Source::notes, QStringLiteral("trip"), QStringLiteral("Lisbon trip")),
          [] {
              Item mail = dated(Source::mail, QStringLiteral("m1"), QStringLiteral("Invoice"), berlin(2026, 1, 5, 8, 0));
              mail.snippet = QStringLiteral("Bea");
              mail.unread = true;
              return mail;
          }()},
         {Source::reminders});
    AskBox &box = open();
    const QString first = QStringLiteral("plan the lisbon trip tomorrow");
    script().add(routed(first, QStringLiteral("mine")));
    // The model asks for 8 January although the question says tomorrow, which is 6 January on this
    // clock. The two differ so that the card's due day shows which one was used.
    script().add(streamed(first, {QStringLiteral("Done.")},
                          {{QStringLiteral("find"), QJsonObject{{QStringLiteral("words"), QStringLiteral("lisbon")}}},
                           {QStringLiteral("add"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("reminder")},
                                                                {QStringLiteral("title"), QStringLiteral("book flights")},
                                                                {QStringLiteral("when"), QStringLiteral("2026-01-08 09:00")}}}}));
    // Makes the first answer say “Looking” and pause for a second before its tools run. That ends
    // busy early and leaves room to send another question.
    recorder->talksFirst = first;

    const TaskHandle one = box.send(first);
    ASSERT_TRUE(until([&] { return !box.busy() && box.turns().size() == 1 && !box.turns().first().answer.isEmpty(); }));
    EXPECT_EQ(box.turns().first().answer, QStringLiteral("Looking"));
    // No reply is scripted, as the word tests send this to unread mail. Its turn is now the last
    // one, so what the first answer's tools bring after the pause has to go to the turn that
    // asked, not to the newest.
    const TaskHandle two = box.send(QStringLiteral("any unread email?"));
    ASSERT_TRUE(two);
    finish(two);
    finish(one);

    ASSERT_EQ(box.turns().size(), 2);
    const AskBox::Turn &mine = box.turns().at(0);
    const AskBox::Turn &mail = box.turns().at(1);
    EXPECT_EQ(mail.answer, QStringLiteral("1 unread email: “Invoice” from Bea."));
    EXPECT_EQ(ids(mail.items), QStringList({QStringLiteral("mail:m1")}));
    EXPECT_TRUE(mail.cards.isEmpty());
    EXPECT_EQ(mine.answer, QStringLiteral("Done."));
    EXPECT_EQ(ids(mine.items), QStringList({QStringLiteral("notes:trip")}));
    ASSERT_EQ(mine.cards.size(), 1);
    // The card's day is the one its own question named.
    EXPECT_EQ(mine.cards.first().args.value(QStringLiteral("due")), QStringLiteral("2026-01-06"));
}

TEST_F(AskPipelineTest, ClearEndsEveryAnswerAndNothingComesBack)
{
    seed({});
    AskBox &box = open();
    const QString first = QStringLiteral("where did I park");
    script().add(routed(first, QStringLiteral("mine")));
    ScriptedModel::Reply slow = streamed(first, {QStringLiteral("Level 3"), QStringLiteral("Level 3, row B")});
    slow.delay = 5;
    script().add(slow);
    // The first answer is held in the recorder's pause, before its stream reaches the script. The
    // three calls awaited below are therefore both routings and the second question's stream.
    recorder->talksFirst = first;
    const TaskHandle one = box.send(first);
    ASSERT_TRUE(until([&] { return !box.busy(); }));
    const QString second = QStringLiteral("why is the sky blue");
    script().add(routed(second, QStringLiteral("general")));
    ScriptedModel::Reply general = streamed(second, {QStringLiteral("Light")});
    general.delay = 5;
    script().add(general);
    const TaskHandle two = box.send(second);
    ASSERT_TRUE(two);
    // The first answer waits on its model; the second has been routed and is streaming.
    ASSERT_TRUE(until([&] { return script().received().size() == 3; }));

    box.clear();
    EXPECT_TRUE(box.turns().isEmpty());
    // Both answers end now, not after their model's delay.
    EXPECT_TRUE(until([&] { return one.isFinished() && two.isFinished(); }));
    // Twelve seconds outlast the one-second pause and five seconds for each of the two snapshots,
    // 11 in all, so late text would have shown up by now.
    pass(12);
    EXPECT_TRUE(box.turns().isEmpty());
    EXPECT_TRUE(box.seen().isEmpty());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
