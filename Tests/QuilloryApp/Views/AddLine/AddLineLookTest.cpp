// What an add line offers: the leading symbol, the stop button and the Add or Ask button, for
// every state of the line and the conversation.
#include "LanguageModel.h"
#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/AddLine/AddLineLook.h"

namespace QUILLORY_UNITY_ID {

namespace {

// Works without a window: AddLineLook is worked out from the ask box, the adder and the line, so
// the tests set those up and read the result.
class AddLineLookTest : public ModelFixture::Test {
protected:
    // Puts a conversation in whose last turn is still being answered, or one that is over.
    static void converse(AppModel &model, bool answering)
    {
        // The working text is what marks a turn as still being answered; without it the
        // conversation counts as over, even with no answer filled in. setTurns replaces the list,
        // so each call leaves exactly one turn.
        AskBox::Turn turn;
        turn.id = QUuid::createUuid();
        turn.question = QStringLiteral("What's on today?");
        if (answering)
            turn.working = QStringLiteral("Thinking");
        model.ask().setTurns({turn});
    }

    // The result is a snapshot. After a change to the line or the model it has to be asked for
    // again.
    static AddLineLook lookOf(AppModel &model, AddLine &line, const std::optional<Project> &project = std::nullopt)
    {
        return AddLineLook::of(model.ask(), model.adder(), line, project);
    }
};

TEST_F(AddLineLookTest, TheButtonsFollowTheTextAskAndTheAnswer)
{
    const auto model = make({QStringLiteral("--demo")});
    ASSERT_TRUE(model->ask().offered()) << "the local stand-in model is available";
    // Kept aside because the cases swap the model out and have to put the working one back.
    const std::shared_ptr<LanguageModel> ready = model->ask().languageModel();
    const QString question = QStringLiteral("When is my dentist appointment?");
    const QString item = QStringLiteral("Call the plumber tomorrow at 9");
    const QString blank = QStringLiteral("   \t ");

    struct Case {
        bool ai;
        QString text;
        bool busy;
        // The stop button, and the Add or Ask button's label (empty: none).
        bool stop;
        QString button;
    };
    // With the model, a question offers Ask only while nothing is being answered, whereas an item
    // keeps its Add button beside the stop button. Blank text offers neither.
    const Case cases[] = {
        {true, question, false, false, "Ask"},
        {true, question, true, true, ""},
        {true, item, false, false, "Add"},
        {true, item, true, true, "Add"},
        {true, blank, false, false, ""},
        {true, blank, true, true, ""},
        // Without the model a question is only text to add, and nothing is ever being answered.
        {false, question, false, false, "Add"},
        {false, question, true, false, "Add"},
        {false, item, true, false, "Add"},
        {false, blank, true, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ai << " " << c.text.toStdString() << " busy " << c.busy);
        // Without a usable model the stop button has to stay away even when a turn is marked as
        // working, which is what the busy cases in the second group show.
        model->ask().setLanguageModel(c.ai ? ready : std::make_shared<UnavailableModel>(LanguageModel::Availability::off));
        converse(*model, c.busy);
        AddLine line;
        line.setText(c.text);
        const AddLineLook look = lookOf(*model, line);
        EXPECT_EQ(look.ai, c.ai);
        EXPECT_EQ(look.stop(), c.stop);
        // The label is read only when the button is offered, so an empty string in the table means
        // no button, whatever label the look holds.
        EXPECT_EQ(look.offered ? look.button : QString(), c.button);
        EXPECT_EQ(look.symbol, c.ai ? QStringLiteral("sparkles") : QStringLiteral("plus.circle.fill"));
        // converse puts a turn in for each case, so there is a conversation with or without the
        // model.
        EXPECT_TRUE(look.conversation);
        EXPECT_EQ(look.blank, c.text == blank);
    }
}

TEST_F(AddLineLookTest, AddIsDisabledWhileSavingAndAProjectNeverAsks)
{
    const auto model = make({QStringLiteral("--demo")});
    AddLine line;
    line.setText(QStringLiteral("What's on today?"));
    // The text alone makes the line ask. No turn has been put in, so there is no conversation yet.
    EXPECT_TRUE(lookOf(*model, line).asking);
    EXPECT_FALSE(lookOf(*model, line).conversation);

    const Project project{QStringLiteral("project:1"), QStringLiteral("Kitchen")};
    // The same question inside a project is only text to add, although the model is there.
    const AddLineLook inProject = lookOf(*model, line, project);
    EXPECT_FALSE(inProject.ai);
    EXPECT_FALSE(inProject.asking);
    EXPECT_EQ(inProject.button, QStringLiteral("Add"));
    EXPECT_EQ(inProject.symbol, QStringLiteral("plus.circle.fill"));

    line.setSaving(true);
    // Saving disables the button but leaves it in place: offered stays true, so it does not vanish
    // during a save.
    EXPECT_FALSE(lookOf(*model, line, project).enabled);
    EXPECT_TRUE(lookOf(*model, line, project).offered);
}

TEST_F(AddLineLookTest, TheModelSwitchedOffOffersNoAsk)
{
    // The setting matters only while make() builds the model. It is unset right after, so it does
    // not carry over into later tests of the same process.
    qputenv("QUILLORY_MODEL", "off");
    const auto model = make({QStringLiteral("--demo")});
    qunsetenv("QUILLORY_MODEL");
    AddLine line;
    line.setText(QStringLiteral("What's on today?"));
    const AddLineLook look = lookOf(*model, line);
    EXPECT_FALSE(look.ai);
    EXPECT_EQ(look.button, QStringLiteral("Add"));
    EXPECT_EQ(look.symbol, QStringLiteral("plus.circle.fill"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
