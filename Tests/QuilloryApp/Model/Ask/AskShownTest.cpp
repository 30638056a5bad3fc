// Which items go with an answer, the items likely related to a question, and the default
// local model answering from what its tools returned.
#include "AskFixture.h"

#include "LocalModel.h"
#include "Model/When.h"

namespace QUILLORY_UNITY_ID {

namespace {

using namespace AskFixture;
using ItemFactory::ids;
using ItemFactory::item;

// Checks which items go with an answer, from the text alone up to a whole question answered by the
// local model. The choice of shown items depends only on the turn, so turns built by hand, with
// just an answer and its items, are enough for it and no app is opened. The later tests seed an
// index and open the box, because likely items and tool results come from there.
AskBox::Turn turnWith(const QString &answer, const QList<Item> &items)
{
    AskBox::Turn turn;
    turn.id = QUuid::createUuid();
    turn.answer = answer;
    turn.items = items;
    return turn;
}

TEST(AskShown, AnAnswerShowsTheItemsItQuotesOrMentionsElseAllOfThem)
{
    const Item dinner = item(Source::notes, QStringLiteral("d"), QStringLiteral("Dinner Plans"));
    const Item lunch = item(Source::notes, QStringLiteral("l"), QStringLiteral("Lunch"));
    // The group's line starts with “Ana: ” and the single chat's with “You: ”. A quote of the
    // words after the name has to find both.
    Item group = item(Source::messages, QStringLiteral("g"), QStringLiteral("Crew"), QStringLiteral("Ana: see you at 8"));
    group.kind = QStringLiteral("group");
    const Item single = item(Source::messages, QStringLiteral("s"), QStringLiteral("Bo"), QStringLiteral("You: see you at 8"));
    const Item ana = item(Source::calls, QStringLiteral("a"), QStringLiteral("Ana Smith"));
    const Item mail = item(Source::mail, QStringLiteral("m"), QStringLiteral("Invoice from Ana"));
    const Item budget = item(Source::notes, QStringLiteral("q"), QStringLiteral("Quarterly budget review"));
    Item standup = ModelFixture::event(QStringLiteral("Standup"), ModelFixture::at("Europe/Berlin", 2026, 1, 5, 9, 30));
    // Formatted by the same code the app uses, so the rows hold whichever way the time is written.
    const QString nine30 = When::time(*standup.start);

    // A quote beats a mention: with “dinner plans” quoted, Lunch is dropped, and case doesn't
    // matter. One word of a caller's name is enough, but not one word of a mail's title. A start
    // time counts unless a digit stands right before it, as 19:30 is not 9:30. Results keep the
    // turn's order, so Standup comes before Lunch although the answer names Lunch first.
    const struct {
        const char *name;
        QString answer;
        QList<Item> items;
        QStringList shown;
    } rows[] = {
        {"quoted title", QStringLiteral("Your “dinner plans” and Lunch are set."), {lunch, dinner}, {dinner.id}},
        {"quoted message line", QStringLiteral("They said “see you at 8”."), {lunch, group, single}, {group.id, single.id}},
        {"a person's word", QStringLiteral("Ana phoned."), {ana, mail, lunch}, {ana.id}},
        {"a start time", QStringLiteral("Lunch, and something at ") + nine30 + QLatin1Char('.'), {standup, lunch}, {standup.id, lunch.id}},
        {"a time after a digit", QStringLiteral("Lunch, and something at 1") + nine30 + QLatin1Char('.'), {standup, lunch}, {lunch.id}},
        {"two of three words", QStringLiteral("The budget review is done."), {budget, mail}, {budget.id}},
        {"one of three words", QStringLiteral("The budget is done."), {budget, ana}, {budget.id, ana.id}},
        {"nothing mentioned", QStringLiteral("Done."),
         {item(Source::notes, QStringLiteral("1")), item(Source::notes, QStringLiteral("2")), item(Source::notes, QStringLiteral("3")),
          item(Source::notes, QStringLiteral("4")), item(Source::notes, QStringLiteral("5")), item(Source::notes, QStringLiteral("6"))},
         {QStringLiteral("notes:1"), QStringLiteral("notes:2"), QStringLiteral("notes:3"), QStringLiteral("notes:4"), QStringLiteral("notes:5")}},
    };
    // Two of the three words in “Quarterly budget review” count as a mention; one does not, and
    // then all items are shown. That fallback stops at five, so the sixth note is left out.
    for (const auto &row : rows)
        EXPECT_EQ(ids(AskBox::shown(turnWith(row.answer, row.items))), row.shown) << row.name;

    // A turn with a card shows no items, even one its answer mentions.
    AskBox::Turn carded = turnWith(QStringLiteral("Lunch"), {lunch});
    carded.cards.append(AskBox::Card{});
    EXPECT_TRUE(AskBox::shown(carded).isEmpty());
}

class AskLikelyTest : public AskFixture::Test {};

TEST_F(AskLikelyTest, LikelyItemsAreFoundByEveryKeywordNewestFirst)
{
    QList<Item> items;
    for (int i = 1; i <= 5; ++i)
        items << dated(Source::notes, QStringLiteral("both%1").arg(i), QStringLiteral("Budget for Lisbon %1").arg(i), berlin(2026, 1, i));
    // Noon on 4 January puts this note between number 5 and number 4, which are dated midnight on
    // the 5th and the 4th.
    items << dated(Source::notes, QStringLiteral("budget"), QStringLiteral("Budget only"), berlin(2026, 1, 4, 12));
    seed(items);
    AskBox &box = open();
    // “Budget only” lacks Lisbon and is out. The other five match, and the limit of four drops the
    // oldest.
    EXPECT_EQ(ids(box.likely(QStringLiteral("what is the budget for lisbon?"))),
              QStringList({QStringLiteral("notes:both5"), QStringLiteral("notes:both4"), QStringLiteral("notes:both3"), QStringLiteral("notes:both2")}));
    EXPECT_EQ(box.likely(QStringLiteral("budget")).size(), 4);
    EXPECT_EQ(ids(box.likely(QStringLiteral("budget")).mid(0, 2)), QStringList({QStringLiteral("notes:both5"), QStringLiteral("notes:budget")}));
    // Without a keyword left among the filler words the result is empty, not every item.
    EXPECT_TRUE(box.likely(QStringLiteral("what is it?")).isEmpty());

    // An answer that found nothing shows the likely items instead.
    const QString question = QStringLiteral("where is the lisbon budget");
    // No route is scripted because one title holds both lisbon and budget. The reply calls no tool
    // either, so the four items on the turn can only be the likely ones.
    script().add(streamed(question, {QStringLiteral("I couldn't find that.")}));
    const AskBox::Turn turn = answered(question);
    EXPECT_EQ(turn.answer, QStringLiteral("These look related."));
    EXPECT_EQ(turn.items.size(), 4);
}

TEST_F(AskLikelyTest, TheLocalModelAnswersFromWhatItsToolsReturned)
{
    Item mail = dated(Source::mail, QStringLiteral("m1"), QStringLiteral("Invoice"), berlin(2026, 1, 5, 8, 0));
    mail.snippet = QStringLiteral("Bea");
    mail.unread = true;
    seed({mail, ModelFixture::event(QStringLiteral("Standup"), berlin(2026, 1, 5, 11, 0)),
          ModelFixture::event(QStringLiteral("Dentist"), berlin(2026, 1, 9, 15, 0))});
    AskBox &box = open();
    // Takes the place of the scripted model, so from here the answers depend on the seeded items
    // alone.
    box.setLanguageModel(std::make_shared<LocalModel>());
    EXPECT_EQ(answered(QStringLiteral("any unread email?")).answer, QStringLiteral("1 unread email: “Invoice” from Bea."));
    // Today is 5 January. The dentist is on the 9th, and the invoice, though from today, is mail
    // and not on the calendar, so Standup alone belongs in the answer and in the turn's items.
    const AskBox::Turn day = answered(QStringLiteral("what is on my calendar today"));
    EXPECT_EQ(day.failed, std::nullopt);
    EXPECT_TRUE(day.answer.contains(QStringLiteral("Standup"))) << day.answer.toStdString();
    EXPECT_FALSE(day.answer.contains(QStringLiteral("Dentist")));
    EXPECT_FALSE(day.answer.contains(QStringLiteral("Invoice")));
    EXPECT_EQ(ids(day.items), QStringList({QStringLiteral("calendar:Standup")}));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
