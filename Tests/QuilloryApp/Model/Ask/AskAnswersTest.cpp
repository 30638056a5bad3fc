// Answers made without the model: days and times in a question, the day's schedule, what is
// unread, what someone said and where something was said.
#include "AskFixture.h"

#include "Model/When.h"

namespace QUILLORY_UNITY_ID {

namespace {

using namespace AskFixture;
using ItemFactory::ids;
using ItemFactory::item;
using Phrase = AskBox::Phrase;

// Pins the exact wording and the cited items of answers AskBox puts together by itself. Tests that
// need data seed it first, then open the box, and either call an answer method directly or send a
// whole question through answered. The clock stands at Monday 2026-01-05 10:00 in the display
// zone, and today, tomorrow and Friday count from there. An empty optional means the method leaves
// the question alone, while a sentence such as “Nothing with …” is a real answer, so the two must
// not be mixed up.
class AskAnswersTest : public AskFixture::Test {};

TEST_F(AskAnswersTest, HeardReadsSpansHoursAndDaysInTheDisplayZone)
{
    seed({});
    AskBox &box = open();
    // The last field of Phrase tells whether a time was heard: true for “at 5”, false for a bare
    // “tomorrow”. With the clock at 10:00, “at 5” becomes 17:00 the same day, but “at 9” becomes
    // 09:00 the next morning and not 21:00. Hours 0 and 24 are refused, not wrapped. A day and an
    // hour in one sentence join into one moment.
    const struct {
        const char *text;
        std::optional<Phrase> phrase;
    } rows[] = {
        {"in 2 hours", Phrase{QStringLiteral("2026-01-05 12:00"), std::nullopt, true}},
        {"2時間後", Phrase{QStringLiteral("2026-01-05 12:00"), std::nullopt, true}},
        {"in 15 min", Phrase{QStringLiteral("2026-01-05 10:15"), std::nullopt, true}},
        {"at 5", Phrase{QStringLiteral("2026-01-05 17:00"), std::nullopt, true}},
        {"at 9", Phrase{QStringLiteral("2026-01-06 09:00"), std::nullopt, true}},
        {"at 11:30", Phrase{QStringLiteral("2026-01-05 11:30"), std::nullopt, true}},
        {"at 0", std::nullopt},
        {"at 24", std::nullopt},
        {"tomorrow", Phrase{QStringLiteral("2026-01-06"), std::nullopt, false}},
        {"call Ana tomorrow at 5", Phrase{QStringLiteral("2026-01-06 17:00"), std::nullopt, true}},
        {"buy milk", std::nullopt},
    };
    // The row's text goes into the failure message, since the line number is the same for every
    // row.
    for (const auto &row : rows)
        EXPECT_EQ(box.heard(QString::fromUtf8(row.text)), row.phrase) << row.text;
}

TEST_F(AskAnswersTest, HeardCountsTomorrowInTheDisplayZoneNearMidnight)
{
    // Just past midnight in Berlin is still the afternoon before on the machine's own clock.
    const ModelFixture::ScopedMachineZone losAngeles("America/Los_Angeles");
    seed({});
    AskBox &box = open();
    // The clock moves after the box is open, so heard has to read the time at the call. 00:30 on
    // January 6 in Berlin is 15:30 on January 5 in Los Angeles.
    clock.set(berlin(2026, 1, 6, 0, 30));
    // Counting from the machine's date would give 2026-01-06 here, one day short.
    EXPECT_EQ(box.heard(QStringLiteral("tomorrow")), (Phrase{QStringLiteral("2026-01-07"), std::nullopt, false}));
    EXPECT_EQ(box.heard(QStringLiteral("in 1 hour")), (Phrase{QStringLiteral("2026-01-06 01:30"), std::nullopt, true}));
}

TEST_F(AskAnswersTest, OnDayAnswersYesOrNamesTheNextTime)
{
    const Date friday = berlin(2026, 1, 9, 15, 0);
    const Date nextWeek = berlin(2026, 1, 14, 9, 0);
    // “Haircut old” lies three days in the past. It matches the haircut question below as well, so
    // it shows that a past event is never offered as the next time.
    seed({ModelFixture::event(QStringLiteral("Dentist"), friday), ModelFixture::event(QStringLiteral("Haircut"), nextWeek),
          ModelFixture::event(QStringLiteral("Haircut old"), berlin(2026, 1, 2, 9, 0))});
    AskBox &box = open();
    const std::optional<AskBox::Answer> yes = box.onDay(QStringLiteral("do I have a dentist appointment on Friday?"), QUuid());
    ASSERT_TRUE(yes);
    EXPECT_EQ(yes->answer, QStringLiteral("Yes. “Dentist” is Friday at ") + When::time(friday) + QLatin1Char('.'));
    EXPECT_EQ(ids(yes->items), QStringList({QStringLiteral("calendar:Dentist")}));

    // Nothing matches on January 6, so the answer looks ahead and names the event on January 14.
    // That event is also the one cited, although it is not on the day asked about.
    const std::optional<AskBox::Answer> no = box.onDay(QStringLiteral("do I have a haircut tomorrow?"), QUuid());
    ASSERT_TRUE(no);
    EXPECT_EQ(no->answer, QStringLiteral("No, nothing with “haircut” on tomorrow. “Haircut” is ") + When::day(nextWeek, clock.now()) +
                              QStringLiteral(" at ") + When::time(nextWeek) + QLatin1Char('.'));
    EXPECT_EQ(ids(no->items), QStringList({QStringLiteral("calendar:Haircut")}));

    // With no match on any day there is no next time to name and nothing to cite. The keywords
    // come out as “class yoga”, not in the order they were asked.
    const std::optional<AskBox::Answer> nothing = box.onDay(QStringLiteral("is there a yoga class today?"), QUuid());
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->answer, QStringLiteral("Nothing with “class yoga” on today."));
    EXPECT_TRUE(nothing->items.isEmpty());

    // Here the method steps aside: the first question names no event, the second names no day, and
    // the third asks for nothing more definite than “anything”.
    for (const char *question : {"what's on Friday?", "do I have a dentist appointment?", "do i have anything tomorrow"})
        EXPECT_EQ(box.onDay(QString::fromUtf8(question), QUuid()), std::nullopt) << question;
}

TEST_F(AskAnswersTest, UnreadListsFourAndCountsTheRestInEitherLanguage)
{
    QList<Item> chats;
    for (int i = 1; i <= 5; ++i) {
        // The minutes run 50, 40, 30, 20, 10, so Chat 1 is the newest and the expected text lists
        // the chats newest first.
        Item chat = dated(Source::messages, QStringLiteral("c%1").arg(i), QStringLiteral("Chat %1").arg(i), berlin(2026, 1, 5, 9, 60 - i * 10));
        chat.unread = true;
        chats << chat;
    }
    // At 9:55 this chat is newer than the unread ones, so it would head the list if the unread
    // flag were ignored.
    chats << dated(Source::messages, QStringLiteral("read"), QStringLiteral("Read chat"), berlin(2026, 1, 5, 9, 55));
    seed(chats);
    AskBox &box = open();
    const AskBox::Turn english = answered(QStringLiteral("any unread messages?"));
    EXPECT_EQ(english.answer, QStringLiteral("5 unread chats: Chat 1, Chat 2, Chat 3, Chat 4 and 1 more."));
    // The sentence stops at four names, but the items still hold the fifth chat.
    EXPECT_EQ(english.items.size(), 5);
    const AskBox::Turn japanese = answered(QStringLiteral("未読のチャットは？"));
    EXPECT_EQ(japanese.answer, QStringLiteral("未読のチャットは5件：Chat 1、Chat 2、Chat 3、Chat 4、ほか1件。"));

    // Nothing unread: the given app alone decides the text.
    EXPECT_EQ(box.unread(Source::mail, false, QUuid()).answer, QStringLiteral("Nothing unread in your email."));
    EXPECT_EQ(box.unread(Source::calls, false, QUuid()).answer, QStringLiteral("No missed calls."));
    EXPECT_EQ(box.unread(Source::mail, true, QUuid()).answer, QStringLiteral("未読のメールはありません。"));
    // Both questions above went the full way through answered, and still no request reached the
    // scripted model.
    EXPECT_TRUE(script().received().isEmpty());
}

TEST_F(AskAnswersTest, SaidByQuotesTheLastTwoLinesThenWhatCameBefore)
{
    // The same number sits on the contact, the chat and both calls, which ties them to one person
    // by handle as well as by name.
    const QString phone = QStringLiteral("+4915100000001");
    Item ana = item(Source::contacts, QStringLiteral("ana"), QStringLiteral("Ana Lima"));
    ana.handles = {phone};
    // A line starting with “You: ” is the user's own; the others are Ana's. Her last two are
    // quoted, which leaves out “maybe pasta”.
    Item chat = dated(Source::messages, QStringLiteral("c"), QStringLiteral("Ana Lima"), berlin(2026, 1, 5, 9, 0),
                      QStringLiteral("maybe pasta\nYou: hi\nsee you at 8\nbring wine"));
    chat.handles = {phone};
    Item call = dated(Source::calls, QStringLiteral("k"), QStringLiteral("Ana Lima"), berlin(2026, 1, 4, 18, 0));
    call.kind = QStringLiteral("missed");
    call.handles = {phone};
    // This call is newer than the chat, but the user made it, so it must not count as something
    // that came from Ana.
    Item outgoing = dated(Source::calls, QStringLiteral("o"), QStringLiteral("Ana Lima"), berlin(2026, 1, 5, 9, 30));
    outgoing.kind = QStringLiteral("outgoing");
    outgoing.handles = {phone};
    seed({ana, chat, call, outgoing});
    AskBox &box = open();
    // The chat at 9:00 today leads and the missed call from yesterday follows as “Before that”.
    // The cited items keep that order.
    const std::optional<AskBox::Answer> said = box.saidBy(QStringLiteral("Ana"), false, std::nullopt, QUuid());
    ASSERT_TRUE(said);
    EXPECT_EQ(said->answer, QStringLiteral("Ana said “see you at 8” and “bring wine” in your chat today at ") + When::time(chat.modified.value()) +
                                QStringLiteral(". Before that, You missed a call from Ana yesterday at ") + When::time(call.modified.value()) +
                                QLatin1Char('.'));
    EXPECT_EQ(ids(said->items), QStringList({QStringLiteral("messages:c"), QStringLiteral("calls:k")}));

    // Limited to mail, a known person with no mail still gets a sentence. An unknown name such as
    // Zed gives no answer at all.
    const std::optional<AskBox::Answer> mailOnly = box.saidBy(QStringLiteral("Ana"), false, Source::mail, QUuid());
    ASSERT_TRUE(mailOnly);
    EXPECT_EQ(mailOnly->answer, QStringLiteral("Nothing from Ana in your messages or email."));
    EXPECT_EQ(box.saidBy(QStringLiteral("Zed"), false, std::nullopt, QUuid()), std::nullopt);
}

TEST_F(AskAnswersTest, EchoedFindsTheNewestLineWithEveryKeywordAndItsReplies)
{
    Item group = dated(Source::messages, QStringLiteral("g"), QStringLiteral("Climbing"), berlin(2026, 1, 5, 8, 0),
                       QStringLiteral("Bea: is the gym open on sunday?\nYou: yes till 8"));
    group.kind = QStringLiteral("group");
    // This line holds the same keywords but its item has no date, so it can't be placed in time
    // and must stay out of the answer.
    Item undated = item(Source::messages, QStringLiteral("u"), QStringLiteral("Old"), QStringLiteral("Cy: gym open sunday"));
    seed({group, undated});
    AskBox &box = open();
    // The sender is taken from the “Bea: ” prefix and left out of the quote. The question mark
    // makes it “asked”, and the “You: ” line after it is quoted as the reply.
    const std::optional<AskBox::Answer> english = box.echoed(QStringLiteral("is the gym open on sunday"), false);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->answer, QStringLiteral("Bea asked “is the gym open on sunday?” in the group Climbing today at ") +
                                   When::time(group.modified.value()) + QStringLiteral(". You replied “yes till 8”."));
    EXPECT_EQ(ids(english->items), QStringList({QStringLiteral("messages:g")}));
    // The flag picks the language of the answer, even though the question and the quoted lines are
    // English.
    const std::optional<AskBox::Answer> japanese = box.echoed(QStringLiteral("gym open sunday"), true);
    ASSERT_TRUE(japanese);
    EXPECT_EQ(japanese->answer, QStringLiteral("Beaさんが今日 8:00、Climbingで「is the gym open on sunday?」と聞きました。あなたは「yes till 8」と返信しました。"));
    // Both chats mention the gym, but this question has too little in it to point at one line.
    EXPECT_EQ(box.echoed(QStringLiteral("is the gym"), false), std::nullopt);
}

TEST_F(AskAnswersTest, QuestionHelpers)
{
    // “Did” is capitalised too, as the first word, and must not be taken for a name.
    EXPECT_EQ(AskBox::names(QStringLiteral("Did Dana call?")), QStringList({QStringLiteral("Dana")}));
    // Japanese puts no space after the name, so it has to be split off where the script changes.
    EXPECT_TRUE(AskBox::names(QStringLiteral("Danaから電話あった？")).contains(QStringLiteral("Dana")));
    const QList<std::pair<const char *, std::optional<Source>>> asks{
        {"any new emails", Source::mail}, {"did she text me", Source::messages}, {"who called", Source::calls}, {"what did she say", std::nullopt}};
    for (const auto &[question, app] : asks)
        EXPECT_EQ(AskBox::asked(QString::fromUtf8(question), AskBox::words(QString::fromUtf8(question))), app) << question;
    // Outer spaces and letter case don't matter when an app is looked up by name.
    EXPECT_EQ(AskBox::app(QStringLiteral(" Mail ")), Source::mail);
    EXPECT_EQ(AskBox::app(QStringLiteral("Voice Memos")), Source::voicememos);
    EXPECT_EQ(AskBox::app(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(AskBox::app(std::nullopt), std::nullopt);
    // Question words and fillers drop out. The result is a set, so callers can't rely on the order
    // of the words.
    EXPECT_EQ(AskBox::keys({QStringLiteral("where"), QStringLiteral("is"), QStringLiteral("my"), QStringLiteral("passport")}),
              QSet<QString>({QStringLiteral("passport")}));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
