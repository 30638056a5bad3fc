// Ask on the demo with the local model, as a user asks: the answers, the items shown under them
// and the cards, dumped against the reference beside this file.
#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "QuilloryApp/Support/PageFixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace QUILLORY_UNITY_ID {

namespace {

class AskDemoTest : public PageFixture::Test {
protected:
    // Sends the question and answers it to the end, the clock moving on a little each turn.
    void ask(const QString &question)
    {
        const TaskHandle task = model->ask().send(question);
        ASSERT_TRUE(task) << question.toStdString();
        EXPECT_TRUE(until([&] {
            clock.advance(0.05);
            return task.isFinished();
        }));
    }

    static QJsonObject dump(const AskBox::Turn &turn)
    {
        QJsonArray shown;
        for (const Item &item : AskBox::shown(turn))
            shown.append(rawValue(item.source) + QStringLiteral(": ") + item.title);
        QJsonArray cards;
        for (const AskBox::Card &card : turn.cards)
            cards.append(QJsonObject{{QStringLiteral("tool"), card.tool},
                                     {QStringLiteral("title"), card.title},
                                     {QStringLiteral("detail"), card.detail}});
        QJsonObject json{{QStringLiteral("question"), turn.question},
                         {QStringLiteral("answer"), turn.answer},
                         {QStringLiteral("shown"), shown},
                         {QStringLiteral("cards"), cards}};
        if (turn.failed)
            json.insert(QStringLiteral("failed"), *turn.failed);
        return json;
    }
};

TEST_F(AskDemoTest, AnswersInSentencesFromWhatTheToolsFoundAndOffersCardsForRequests)
{
    const QStringList questions{
        QStringLiteral("When is the dentist?"),
        QStringLiteral("What about the library books?"),
        QStringLiteral("What's on tomorrow?"),
        QStringLiteral("What about Sam's birthday?"),
        QStringLiteral("Can you remind me to buy stamps tomorrow?"),
        QStringLiteral("Do I have anything about unicorns?"),
    };
    QJsonArray turns;
    for (const QString &question : questions) {
        ask(question);
        const AskBox::Turn &turn = model->ask().turns().last();
        // What a tool says to the model, and the numbers it gives items, stay out of the answer.
        EXPECT_FALSE(turn.answer.contains(QStringLiteral("#"))) << turn.answer.toStdString();
        EXPECT_FALSE(turn.answer.contains(QStringLiteral("your own knowledge"))) << turn.answer.toStdString();
        turns.append(dump(turn));
    }
    expectMatchesReference(QJsonObject{{QStringLiteral("turns"), turns}}, QStringLiteral("ask-demo.json"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
