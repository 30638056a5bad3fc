// Where questions go: the word tests, the person test and the classifier.
#include "AskFixture.h"

namespace QUILLORY_UNITY_ID {

namespace {

using namespace AskFixture;
using ItemFactory::item;
using Way = AskBox::Way;

// Follows a question through the steps that choose its road: fixed word tests, then a look for the
// person or title it names, then the classifier. The earlier steps settle what they can without a
// model, so the calls the script received tell which step decided: none for a fixed answer, one
// for a question that went straight to the tools. Six tools on the last call mark the tool
// session, since the general one has none.
TEST(AskWords, TheWordTestsDecideWithoutIndexOrModel)
{
    // An empty way means that the words alone don't decide and the later steps must. “missed”
    // needs a word for calls beside it, so the bus falls through, while “unread” is enough by
    // itself and leaves the app empty when none is named.
    const struct {
        const char *question;
        std::optional<Way> way;
    } rows[] = {
        {"text Ana I'm late", Way{Way::Kind::send, std::nullopt, {}}},
        {"Reply to the landlord", Way{Way::Kind::send, std::nullopt, {}}},
        {"remind me to buy milk", Way{Way::Kind::add, std::nullopt, {}}},
        {"add dentist Friday 3pm", Way{Way::Kind::add, std::nullopt, {}}},
        {"jot down the parking level", Way{Way::Kind::add, std::nullopt, {}}},
        {"明日歯医者をリマインドして", Way{Way::Kind::add, std::nullopt, {}}},
        {"create a reminder for Friday", std::nullopt},
        {"any unread email?", Way{Way::Kind::unread, Source::mail, {}}},
        {"anything unread?", Way{Way::Kind::unread, std::nullopt, {}}},
        {"未読のメッセージは？", Way{Way::Kind::unread, Source::messages, {}}},
        {"missed calls today", Way{Way::Kind::unread, Source::calls, {}}},
        {"any missed FaceTime", Way{Way::Kind::unread, Source::calls, {}}},
        {"不在着信ある？", Way{Way::Kind::unread, Source::calls, {}}},
        {"missed the bus", std::nullopt},
        {"12 + 7 = ?", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(AskBox::byWords(QString::fromUtf8(row.question)), row.way) << row.question;
    // The apostrophe splits a word and a digit is no word, so “Isn't it 9?” gives isn, t and it,
    // in lower case.
    EXPECT_EQ(AskBox::words(QStringLiteral("Isn't it 9?")), QStringList({QStringLiteral("isn"), QStringLiteral("t"), QStringLiteral("it")}));
}

class AskRoutingTest : public AskFixture::Test {
protected:
    static Item contact(const QString &name, const QString &handle)
    {
        Item card = item(Source::contacts, name.toLower(), name);
        card.handles = {handle};
        return card;
    }
};

TEST_F(AskRoutingTest, APersonNamedWithASayingWordIsLookedUp)
{
    const QString question = QStringLiteral("What did Ana say about dinner?");
    const QString noContact = QStringLiteral(
        "I can't find Ana in your contacts or messages. If they aren't saved in Contacts, their chats show under their number.");

    // In Contacts: what she said.
    seed({contact(QStringLiteral("Ana Lima"), QStringLiteral("+4915100000001"))});
    open();
    EXPECT_EQ(answered(question).answer, QStringLiteral("Nothing from Ana in your messages or email."));
    EXPECT_TRUE(script().received().isEmpty());
    // Each case starts afresh: the model is dropped, SetUp runs again and sets the clock back, and
    // the next seed and open build on that.
    model.reset();

    // Only in Messages: a question for the model with the tools.
    SetUp();
    Item chat = dated(Source::messages, QStringLiteral("c1"), QStringLiteral("Book club"), berlin(2026, 1, 4, 20, 0),
                      QStringLiteral("Ana: dinner at mine?"));
    // Ana is named only as the sender inside the group's message line, not in its title, and there
    // is no contact for her.
    chat.kind = QStringLiteral("group");
    seed({chat});
    open();
    // Only the answer is scripted, without a route: finding Ana in a message settles the road
    // before the classifier is asked, so a single call is received.
    script().add(streamed(question, {QStringLiteral("She asked about dinner.")}));
    EXPECT_EQ(answered(question).answer, QStringLiteral("She asked about dinner."));
    ASSERT_EQ(script().received().size(), 1);
    EXPECT_EQ(script().received().first().tools.size(), 6);
    model.reset();

    // Neither: not found, because of the past word "did".
    SetUp();
    seed({});
    open();
    EXPECT_EQ(answered(question).answer, noContact);
    EXPECT_TRUE(script().received().isEmpty());
}

TEST_F(AskRoutingTest, TheClassifierDecidesLastAndAKnownNameKeepsTheQuestionWithTheUser)
{
    seed({contact(QStringLiteral("Dana Reyes"), QStringLiteral("dana@example.com")),
          item(Source::notes, QStringLiteral("q"), QStringLiteral("Quarterly budget review"))});
    AskBox &box = open();

    // Every keyword in one title: the user's own, without the classifier.
    const QString budget = QStringLiteral("when is the quarterly budget review");
    // All of quarterly, budget and review stand in the note's title, so no route is needed and the
    // one call received is the answer itself.
    script().add(streamed(budget, {QStringLiteral("Soon.")}));
    EXPECT_EQ(answered(budget).answer, QStringLiteral("Soon."));
    EXPECT_EQ(script().received().size(), 1);

    // General knowledge about someone in Contacts stays with the tools.
    const QString dana = QStringLiteral("Is Dana a good name for a cat");
    // The classifier says general, but Dana is the first word of a contact's name, which overrules
    // it.
    script().add(routed(dana, QStringLiteral("general")));
    script().add(streamed(dana, {QStringLiteral("Yes.")}));
    EXPECT_EQ(answered(dana).answer, QStringLiteral("Yes."));
    EXPECT_EQ(script().received().last().tools.size(), 6);

    const QString weather = QStringLiteral("how warm will it be in Rome");
    // The live route ends in a fixed sentence, so no streamed reply follows. The Japanese question
    // after it gets the same sentence in Japanese: the question's language picks the text.
    script().add(routed(weather, QStringLiteral("live")));
    EXPECT_EQ(answered(weather).answer, QStringLiteral("I can't check live things like news, weather or prices from here."));
    const QString ja = QStringLiteral("東京の天気は？");
    script().add(routed(ja, QStringLiteral("live")));
    EXPECT_EQ(answered(ja).answer, QStringLiteral("ニュース、天気、価格などのリアルタイムの情報は、ここでは確認できません。"));

    // A classifier that fails sends the question to the tools.
    const QString failing = QStringLiteral("what is a good pun");
    ScriptedModel::Reply broken = routed(failing, QStringLiteral("general"));
    // The route is taken out so that the reply carries nothing but the error.
    broken.value.reset();
    broken.error = GenerationError::Kind::rateLimited;
    script().add(broken);
    script().add(streamed(failing, {QStringLiteral("A pun.")}));
    answered(failing);
    EXPECT_EQ(script().received().last().tools.size(), 6);
    EXPECT_EQ(box.turns().size(), 5);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
