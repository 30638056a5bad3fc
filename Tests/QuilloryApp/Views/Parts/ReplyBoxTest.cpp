// The reply box under a Messages chat, sending through the demo on the virtual clock.
#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/DemoState.h"
#include "Views/Parts/ReplyBox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace QUILLORY_UNITY_ID {

namespace {

Item chat(const QString &key, const QString &title, bool group = false)
{
    Item made = ItemFactory::item(Source::messages, key, title);
    if (group)
        made.kind = QStringLiteral("group");
    return made;
}

class ReplyBoxTest : public ModelFixture::Test {
protected:
    // The box is built on the model's actions, so the model comes first. The demo argument makes
    // sends end up in demoSent, where the tests read them.
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        model = make({QStringLiteral("--demo")});
        spin();
        box = std::make_unique<ReplyBox>(model->actions());
        field = box->findChild<QPlainTextEdit *>(QStringLiteral("replyField"));
        box->setItem(chat(QStringLiteral("+15550001111"), QStringLiteral("Ana Lima")));
    }
    // The reverse of SetUp: the box goes before the model whose actions it was given.
    void TearDown() override
    {
        box.reset();
        model.reset();
        ModelFixture::Test::TearDown();
    }

    QString status() const { return box->findChild<QLabel *>(QStringLiteral("replyStatus"))->text(); }

    std::unique_ptr<AppModel> model;
    std::unique_ptr<ReplyBox> box;
    // Owned by the box as its child, so it is not to be used once the box is reset.
    QPlainTextEdit *field = nullptr;
};

} // namespace

TEST(ReplyBoxWho, ThePlaceholderNamesThePersonTheNumberOrTheGroup)
{
    // A person is called by the first word of the title, but a title starting with a plus sign or
    // a digit is kept whole, as is a group's. Without a title the words are "them" or "the group".
    const struct {
        Item item;
        QString who;
    } cases[] = {
        {chat(QStringLiteral("a"), QStringLiteral("Ana Lima")), QStringLiteral("Ana")},
        {chat(QStringLiteral("b"), QStringLiteral("+1 555 010 0100")), QStringLiteral("+1 555 010 0100")},
        {chat(QStringLiteral("c"), QStringLiteral("4th floor desk")), QStringLiteral("4th floor desk")},
        {chat(QStringLiteral("d"), QString()), QStringLiteral("them")},
        {chat(QStringLiteral("e"), QString(), true), QStringLiteral("the group")},
        {chat(QStringLiteral("f"), QStringLiteral("Band practice"), true), QStringLiteral("Band practice")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplyBox::who(c.item), c.who) << c.item.title.toStdString();
}

TEST_F(ReplyBoxTest, ALineIsSentThenSentClearsAfterThreeSeconds)
{
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Message Ana"));
    // Only white space: nothing is sent and the state stays at its default.
    field->setPlainText(QStringLiteral("  \n "));
    box->send();
    EXPECT_EQ(box->state(), ReplyState{});
    EXPECT_TRUE(model->demoState().demoSent.isEmpty());

    field->setPlainText(QStringLiteral("See you at 6"));
    box->send();
    spin();
    EXPECT_EQ(box->state().kind, ReplyState::Kind::sending);
    EXPECT_EQ(status(), QStringLiteral("Sending with Messages\u2026"));
    // The first send is still under way here; demoSent below must hold the line once, not twice.
    box->send();
    pass(0.5);
    EXPECT_EQ(box->state().kind, ReplyState::Kind::sent);
    EXPECT_EQ(status(), QStringLiteral("Sent"));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(model->demoState().demoSent, QStringList{QStringLiteral("See you at 6")}) << "a second send while one is under way sends nothing";
    // The three seconds count from the end of the send: after 2.75 the note still stands, and 0.25
    // more makes 3 and clears it.
    pass(2.75);
    EXPECT_EQ(box->state().kind, ReplyState::Kind::sent);
    pass(0.25);
    EXPECT_EQ(box->state(), ReplyState{});
}

TEST_F(ReplyBoxTest, AFailureKeepsTheLineAndOffersMessages)
{
    // Hiding the app makes the send fail, with the reason as the status text.
    model->setHidden(true);
    field->setPlainText(QStringLiteral("Still there?"));
    box->send();
    spin();
    pass(0.5);
    EXPECT_EQ(box->state(), ReplyState::failed(QStringLiteral("Quillory is hidden.")));
    EXPECT_EQ(status(), QStringLiteral("Quillory is hidden."));
    EXPECT_EQ(box->text(), QStringLiteral("Still there?"));
    // The box itself is never shown, so isVisible() would be false in any case. isVisibleTo() asks
    // whether the button would appear if the box did.
    EXPECT_TRUE(box->findChild<QPushButton *>(QStringLiteral("openInMessages"))->isVisibleTo(box.get()));
}

TEST_F(ReplyBoxTest, AnotherChatShownMidSendKeepsItsOwnLine)
{
    field->setPlainText(QStringLiteral("For Ana"));
    box->send();
    spin();
    box->setItem(chat(QStringLiteral("band"), QStringLiteral("Band"), true));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Message Band"));
    // The state belongs to the chat shown: Ana's send is still running, yet the band's box starts
    // at rest.
    EXPECT_EQ(box->state(), ReplyState{});
    field->setPlainText(QStringLiteral("For the band"));
    pass(0.5);
    EXPECT_EQ(model->demoState().demoSent, QStringList{QStringLiteral("For Ana")});
    // Ana's line has gone out by now, but its end neither shows "Sent" under the band nor empties
    // the band's field.
    EXPECT_EQ(box->state(), ReplyState{});
    EXPECT_EQ(box->text(), QStringLiteral("For the band"));

    // Back on the first chat before its send ends: the new line there is the user's, kept.
    box->setItem(chat(QStringLiteral("+15550001111"), QStringLiteral("Ana Lima")));
    field->setPlainText(QStringLiteral("First"));
    box->send();
    spin();
    box->setItem(chat(QStringLiteral("band"), QStringLiteral("Band"), true));
    box->setItem(chat(QStringLiteral("+15550001111"), QStringLiteral("Ana Lima")));
    // The chat is the one "First" was sent from, so matching the chat alone is not enough to clear
    // the field: the end of that send must leave "Second" in place and show no status.
    field->setPlainText(QStringLiteral("Second"));
    pass(0.5);
    EXPECT_EQ(box->state(), ReplyState{});
    EXPECT_EQ(box->text(), QStringLiteral("Second"));
}

} // namespace QUILLORY_UNITY_ID
