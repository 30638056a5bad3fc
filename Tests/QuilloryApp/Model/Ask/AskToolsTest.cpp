// The read tools and the numbered lines they write for the model.
#include "AskFixture.h"

#include "Model/When.h"

namespace QUILLORY_UNITY_ID {

namespace {

using namespace AskFixture;
using ItemFactory::ids;
using ItemFactory::item;

// The tests share the fixture's seed(), open() and model, and run at Monday, January 5, 2026,
// 10:00 in Berlin, so Today, Tomorrow and Yesterday below mean January 5, 6 and 4. Tests pass
// items to seed() before they open the box.
class AskToolsTest : public AskFixture::Test {};

TEST_F(AskToolsTest, ToolsAnswerWithCappedNumberedLinesOrTheirFixedTexts)
{
    QList<Item> notes;
    // Nine matching notes are one more than the eight lines that find() writes, so the cut and its
    // closing line both show.
    for (int i = 1; i <= 9; ++i)
        notes << item(Source::notes, QStringLiteral("n%1").arg(i), QStringLiteral("Alpha %1").arg(i));
    // The body is longer than read() gives back, and the title lacks "alpha", so this note stays
    // out of the first search.
    Item long_ = item(Source::notes, QStringLiteral("long"), QStringLiteral("Long read"), QString(2000, QLatin1Char('x')));
    notes << long_;
    seed(notes, {Source::calendar, Source::reminders});
    AskBox &box = open();
    const QUuid none;

    // Nine matches give eight item lines and the closing count, which is nine lines again; the
    // first and last lines tell the two apart.
    const QString nine = box.find(QStringLiteral("alpha"), std::nullopt, none);
    const QStringList lines = nine.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 9);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("#1 Note “Alpha ")));
    EXPECT_TRUE(lines.at(7).startsWith(QStringLiteral("#8 ")));
    EXPECT_EQ(lines.last(), QStringLiteral("(1 more not shown)"));
    // The ninth match got no line, so it got no number either. Numbers belong to items the model
    // has been shown.
    EXPECT_EQ(box.seen().size(), 8);
    // Found again, an item keeps its number.
    EXPECT_EQ(box.find(QStringLiteral("alpha"), QStringLiteral("Notes"), none).split(QLatin1Char('\n')).first(), lines.first());
    // The app name is matched whatever its case, as "Notes" above shows. Mail is not among the
    // apps seeded here, and the answer is the nothing-found text, not an error.
    EXPECT_EQ(box.find(QStringLiteral("alpha"), QStringLiteral("MAIL"), none),
              QStringLiteral("Nothing in Quillory matches that. If the question is not about the user's own things, answer it from your own "
                             "knowledge instead, in a sentence; but for live things like news, weather or prices, say you can't check those. "
                             "If it is about their things, say nothing was found."));
    EXPECT_EQ(box.find(QStringLiteral(" \n "), std::nullopt, none), QStringLiteral("Give some words to look for."));

    // Numbers start at 1, so 0 is refused like a number past the end.
    EXPECT_EQ(box.read(0, none), QStringLiteral("There is no item #0."));
    // Eight items are seen so far, so 9 is unknown here. The same call succeeds below once the
    // long note has been found.
    EXPECT_EQ(box.read(9, none), QStringLiteral("There is no item #9."));
    // The result is dropped on purpose: the call is made so that the long note takes number 9 for
    // the read that follows.
    box.find(QStringLiteral("long"), std::nullopt, none);
    const QString whole = box.read(9, none);
    EXPECT_TRUE(whole.startsWith(QStringLiteral("#9 Note “Long read”\n")));
    // Of the 2000 characters 1500 remain, and the ellipsis marks the cut.
    EXPECT_TRUE(whole.endsWith(QString(1500, QLatin1Char('x')) + QStringLiteral("…")));

    // An unknown app is answered with the names that would work, which are the ones of this seeded
    // model.
    EXPECT_EQ(box.latest(QStringLiteral("Foo"), none), QStringLiteral("Name one app: calendar, reminders, notes"));
    EXPECT_EQ(box.day(QStringLiteral("next friday"), std::nullopt, none), QStringLiteral("Give the date as today, tomorrow or YYYY-MM-DD."));
    // Spaces and case around the day word don't matter.
    EXPECT_EQ(box.day(QStringLiteral(" Tomorrow "), std::nullopt, none), QStringLiteral("Tomorrow, Jan 6:\nNothing on."));
    // The number of days is held between 1 and 7: -3 gives one day and 12 gives seven. Every empty
    // day writes "Nothing on." once, so counting that text counts the days.
    EXPECT_EQ(box.day(QStringLiteral("2026-01-05"), -3, none).count(QStringLiteral("Nothing on.")), 1);
    EXPECT_EQ(box.day(QStringLiteral("today"), 12, none).count(QStringLiteral("Nothing on.")), 7);
    EXPECT_EQ(box.person(QStringLiteral("Zed"), none), QStringLiteral("No one by that name in Contacts."));
    EXPECT_EQ(box.person(QStringLiteral(" "), none), QStringLiteral("Give a name."));

    // This comes last because the rest of the test needs a visible model. The search repeated here
    // found nine notes before.
    model->setHidden(true);
    EXPECT_EQ(box.find(QStringLiteral("alpha"), std::nullopt, none), QStringLiteral("Quillory is hidden right now."));
}

TEST_F(AskToolsTest, LinesWordChatsMailAndOtherItems)
{
    // Of the five messages the last four are worded, so "one" is dropped. A message without a name
    // is Anna's, since the chat bears her name; "You: " makes it a reply, and a closing question
    // mark turns "said" into "asked".
    Item chat = dated(Source::messages, QStringLiteral("c"), QStringLiteral("Anna"), berlin(2026, 1, 5, 9, 41),
                      QStringLiteral("one\ntwo\nthree\nDinner at 7?\nYou: Yes"));
    chat.unread = true;
    Item group = dated(Source::messages, QStringLiteral("g"), QStringLiteral("Crew"), berlin(2026, 1, 5, 9, 0),
                       QStringLiteral("Bob: ok?\nBob: fine\nno colon here"));
    // In a group the title names no speaker, so the name comes from the text before the colon, and
    // a message without one is by "someone".
    group.kind = QStringLiteral("group");
    Item mail = dated(Source::mail, QStringLiteral("m"), QStringLiteral("Invoice"), berlin(2026, 1, 4, 8, 0), QStringLiteral("Due\nsoon"));
    // For mail the snippet holds the sender, and the line break in the body becomes a space.
    mail.snippet = QStringLiteral("Bea");
    Item plumber = ModelFixture::reminder(QStringLiteral("p"), berlin(2026, 1, 6, 9, 0));
    plumber.title = QStringLiteral("Call the plumber");
    plumber.container = QStringLiteral("Home");
    // An all-day event shows no time, and an empty title reads "Untitled". January 7 is neither
    // today nor tomorrow, so it goes by its weekday.
    Item fair = ModelFixture::event(QStringLiteral("f"), berlin(2026, 1, 7), 24, true);
    fair.title = QString();
    Item note = item(Source::notes, QStringLiteral("n"), QStringLiteral("Same"));
    // A snippet that only repeats the title is left out of the line.
    note.snippet = QStringLiteral("Same");
    // Nothing is stored, because line() words the item it is handed.
    seed({});
    AskBox &box = open();
    const QUuid none;
    const QString at941 = When::time(berlin(2026, 1, 5, 9, 41));
    EXPECT_EQ(box.line(chat, none), QStringLiteral("#1 Chat with Anna, last message Today ") + at941 +
                                        QStringLiteral(", unread: Anna said “two”, then Anna said “three”, then Anna asked “Dinner at 7?”, then you replied “Yes”"));
    EXPECT_EQ(box.line(group, none), QStringLiteral("#2 Group chat Crew, last message Today ") + When::time(berlin(2026, 1, 5, 9, 0)) +
                                         QStringLiteral(": Bob asked “ok?”, then Bob said “fine”, then someone said “no colon here”"));
    EXPECT_EQ(box.line(mail, none), QStringLiteral("#3 Email from Bea “Invoice”, Yesterday ") + When::time(berlin(2026, 1, 4, 8, 0)) +
                                        QStringLiteral(": “Due soon”"));
    EXPECT_EQ(box.line(plumber, none), QStringLiteral("#4 Reminder “Call the plumber”, due Tomorrow ") + When::time(berlin(2026, 1, 6, 9, 0)) +
                                           QStringLiteral(", not done, in Home"));
    EXPECT_EQ(box.line(fair, none), QStringLiteral("#5 Event “Untitled”, Wednesday, all day"));
    EXPECT_EQ(box.line(note, none), QStringLiteral("#6 Note “Same”"));
    // A second line for the chat keeps number 1, though five other items were numbered since.
    EXPECT_EQ(box.line(chat, none).left(3), QStringLiteral("#1 "));
    EXPECT_EQ(box.lines({}, 8, none), QStringLiteral("Nothing found."));
    // The list runs from today to the same weekday a week later, both included, so that either
    // Monday can be named by its date.
    const QString week = box.week();
    EXPECT_TRUE(week.startsWith(QStringLiteral("Monday Jan 5 = 2026-01-05 (today), Tuesday Jan 6 = 2026-01-06 (tomorrow), ")));
    EXPECT_TRUE(week.endsWith(QStringLiteral("Monday Jan 12 = 2026-01-12")));
    EXPECT_EQ(box.spoken(berlin(2026, 1, 5, 13, 0), true), QStringLiteral("Mon Jan 5 1:00 PM"));
}

TEST_F(AskToolsTest, InstructionsNameTheAppsTheTimeAndTheWeek)
{
    // Two apps are seeded, and the opening sentence must name those two, each with the id the
    // tools take.
    seed({}, {Source::calendar, Source::mail});
    AskBox &box = open();
    const QString text = box.instructions();
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("You are Ask, inside Quillory on the user's Mac. Quillory holds the user's own Calendar (calendar), Mail (mail).\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Monday, January 5, 2026, 10:00 AM, time zone Europe/Berlin")));
    EXPECT_TRUE(text.contains(QStringLiteral("Monday Jan 5 = 2026-01-05 (today), Tuesday Jan 6 = 2026-01-06 (tomorrow)")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("like which chat or email.")));
    // The question's own language decides the added request; a question in Japanese asks for a
    // Japanese answer after a blank line.
    EXPECT_EQ(AskBox::prompt(QStringLiteral("明日の会議は何時からですか？")),
              QStringLiteral("明日の会議は何時からですか？\n\n(Answer in Japanese.)"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
