// The add line: routing, placeholders, Return and its confirmation, on a demo model (whose adds
// write nothing outside) and a plain one whose Reminders is not connected.
#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Model/ProjectBook.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "Index/Projects.h"
#include "Views/AddLine/AddRoute.h"
#include "Views/Main/ModelParts.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Takes from one model the four parts that save() and AddRoute need, so a test can also run a line
// of its own against a model it doesn't belong to.
AddLine::Parts parts(AppModel &model)
{
    return {.ask = model.ask(), .tasks = model.tasks(), .projects = model.projectBook(), .adder = model.adder()};
}

class AddLineTest : public ModelFixture::Test {
protected:
    // A project named Garage, mirrored into its apps or not.
    Project garage(AppModel &model, bool mirrored)
    {
        const Project made = model.projectBook().createProject(QStringLiteral("Garage"), {});
        // Mirroring is a preference stored under a key made from the project's id, so the project
        // has to exist before it can be switched on.
        if (mirrored)
            model.index().setPref(Projects::mirrorKey(made.id), QStringLiteral("on"));
        return made;
    }
};

TEST_F(AddLineTest, EachPresetHasItsPlaceholder)
{
    const auto model = make({QStringLiteral("--demo")});
    const Project shed = model->projectBook().createProject(QStringLiteral("Shed"), {});
    AddLine line;
    // The cases show what wins: a preset decides over a project, as with Calendar and Shed, and a
    // project over the general text. Only with neither does the ai flag change the wording, from
    // "Add anything" to "Add or ask anything".
    const struct {
        std::optional<Dest> preset;
        std::optional<Project> project;
        bool ai;
        const char *text;
    } cases[] = {
        {Dest::reminders, std::nullopt, true, "A reminder: what, and when"},
        {Dest::calendar, shed, false, "An event: what, and when"},
        {Dest::notes, std::nullopt, true, "A note"},
        {Dest::sticky, std::nullopt, true, "A sticky"},
        {Dest::readingList, std::nullopt, true, "A link to read later"},
        {Dest::board, std::nullopt, true, "A new Freeform board: its name"},
        {Dest::journal, std::nullopt, true, "A journal entry"},
        {std::nullopt, shed, true, "Add to Shed: a reminder, an event, a note, a link"},
        {std::nullopt, std::nullopt, true, "Add or ask anything"},
        {std::nullopt, std::nullopt, false, "Add anything"},
    };
    for (const auto &c : cases) {
        line.setPreset(c.preset);
        EXPECT_EQ(line.placeholder(c.ai, c.project), QString::fromUtf8(c.text));
    }
}

TEST_F(AddLineTest, EmptyingTheTextPutsTheRoutingBackToAutomatic)
{
    AddLine line;
    QSignalSpy text(&line, &AddLine::textChanged);
    QSignalSpy preset(&line, &AddLine::presetChanged);
    QSignalSpy asks(&line, &AddLine::asksChanged);
    line.setText(QString());
    EXPECT_EQ(text.size() + preset.size() + asks.size(), 0) << "the same text emits nothing";

    line.setText(QStringLiteral("milk"));
    line.setPreset(Dest::notes);
    line.setAsks(true);
    // Setting the preset and the asking has already emitted signals; clearing the spies leaves
    // only those caused by emptying the text.
    preset.clear();
    asks.clear();
    line.setText(QString());
    EXPECT_EQ(preset.size(), 1);
    EXPECT_EQ(asks.size(), 1);
    EXPECT_FALSE(line.preset());
    EXPECT_FALSE(line.asks());
}

TEST_F(AddLineTest, ConfirmationsNameTheAppAndTheProject)
{
    const auto model = make({QStringLiteral("--demo")});
    const Project mirrored = garage(*model, true);
    const QuickPlan reminder = *model->plan(QStringLiteral("Buy oil"), Dest::reminders);
    const QuickPlan board = *model->plan(QStringLiteral("Shelf plan"), Dest::board);
    const QuickPlan journal = *model->plan(QStringLiteral("Quiet day"), Dest::journal);
    // The place is the name the mirrored project has inside Reminders. The texts compared below
    // depend on it, so a missing one ends the test here.
    const std::optional<QString> place = model->projectBook().mirrorPlace(Dest::reminders, mirrored);
    ASSERT_EQ(place, QStringLiteral("Garage"));

    // The place already reads "Garage", so the ending says just "the project" and the name isn't
    // said twice.
    EXPECT_EQ(AddLine::confirmation(model->adder(), reminder, place, mirrored, QStringLiteral("reminders:1")),
              QStringLiteral("Added to ") + model->describe(reminder, place) + QStringLiteral(" and the project"));
    EXPECT_TRUE(AddLine::confirmation(model->adder(), reminder, place, mirrored, QStringLiteral("reminders:1")).startsWith(QStringLiteral("Added to Reminders \u25B8 Garage")));
    // Without a place nothing before the ending mentions Garage, so the ending gives the project's
    // name.
    EXPECT_EQ(AddLine::confirmation(model->adder(), reminder, std::nullopt, mirrored, QStringLiteral("reminders:1")),
              QStringLiteral("Added to ") + model->describe(reminder, std::nullopt) + QStringLiteral(" and Garage"));
    // A board with an empty id gets no word of the project, though one is passed in.
    EXPECT_EQ(AddLine::confirmation(model->adder(), board, std::nullopt, mirrored, QString()), QStringLiteral("Added to ") + model->describe(board, std::nullopt));
    EXPECT_EQ(AddLine::confirmation(model->adder(), reminder, std::nullopt, std::nullopt, QStringLiteral("reminders:1")),
              QStringLiteral("Added to ") + model->describe(reminder, std::nullopt));
    // Journal gets a request instead of "Added to", as the entry still has to be saved in its own
    // window; the project plays no part.
    EXPECT_EQ(AddLine::confirmation(model->adder(), journal, std::nullopt, mirrored, QString()), QStringLiteral("Save it in Journal's window"));
}

TEST_F(AddLineTest, ReturnAddsIntoTheProjectFlashesForThreeSecondsAndKeepsWhatWasTypedMeanwhile)
{
    const auto model = make({QStringLiteral("--demo")});
    const Project mirrored = garage(*model, true);
    AddLine &line = model->bar();
    line.setText(QStringLiteral("Buy oil"));
    line.setPreset(Dest::reminders);
    line.save(parts(*model), false, mirrored);
    // No turn of the event loop lies between the two calls, so the second one arrives while the
    // first is still saving and is ignored. The project's single item below proves it.
    line.save(parts(*model), false, mirrored);
    EXPECT_TRUE(line.saving());
    // Typed while the add is written.
    line.setText(QStringLiteral("Buy oil and"));
    spin();
    EXPECT_FALSE(line.saving());
    ASSERT_TRUE(line.flash());
    EXPECT_TRUE(line.flash()->startsWith(QStringLiteral("Added to Reminders \u25B8 Garage"))) << line.flash()->toStdString();
    EXPECT_TRUE(line.flash()->endsWith(QStringLiteral(" and the project")));
    // The text was changed after Return, so the finished add must not clear it, and the
    // destination stays with it. A line left unchanged is emptied, as with the tyres further down.
    EXPECT_EQ(line.text(), QStringLiteral("Buy oil and"));
    EXPECT_EQ(line.preset(), Dest::reminders);
    EXPECT_EQ(model->projectBook().projectItems(mirrored.id).size(), 1) << "a second Return while saving adds nothing";

    // 2.875 and 0.125 add up to exactly 3 s without rounding, so the two checks sit just before
    // the end and right on it.
    pass(2.875);
    EXPECT_TRUE(line.flash());
    pass(0.125);
    EXPECT_FALSE(line.flash());

    // A newer confirmation outlives the older one's timer.
    line.setText(QStringLiteral("Wax the car"));
    line.save(parts(*model), false, std::nullopt);
    spin();
    // The second add is confirmed 2 s after the first. Another 1.5 s makes 3.5 s for the first,
    // whose timer has then run out, but only 1.5 s for the second, so the newer text must still
    // show. The last 1.5 s completes its own 3 s.
    pass(2);
    line.setText(QStringLiteral("Rotate tyres tomorrow"));
    line.save(parts(*model), false, std::nullopt);
    spin();
    const std::optional<QString> newer = line.flash();
    ASSERT_TRUE(newer);
    EXPECT_NE(*newer, QStringLiteral("Added to Reminders"));
    EXPECT_EQ(line.text(), QString());
    pass(1.5);
    EXPECT_EQ(line.flash(), newer);
    pass(1.5);
    EXPECT_FALSE(line.flash());
}

TEST_F(AddLineTest, AFailedAddKeepsTheLineAndShowsNoConfirmation)
{
    const auto model = make();
    spin();
    AddLine &line = model->bar();
    line.setText(QStringLiteral("Call the garage"));
    line.setPreset(Dest::reminders);
    line.setAsks(false);
    // Reminders isn't connected in this model, so the add fails. The text, the destination and the
    // asking stay as they were, ready for another Return, and the reason is reported in the
    // model's problem.
    line.save(parts(*model), false, std::nullopt);
    spin();
    EXPECT_FALSE(line.saving());
    EXPECT_EQ(line.text(), QStringLiteral("Call the garage"));
    EXPECT_EQ(line.preset(), Dest::reminders);
    EXPECT_EQ(line.asks(), false);
    EXPECT_FALSE(line.flash());
    EXPECT_EQ(model->problem(), QStringLiteral("Connect Reminders first, then add again."));
}

TEST_F(AddLineTest, QuickHideEmptiesTheSharedLineOnly)
{
    const auto model = make({QStringLiteral("--demo")});
    // A line of the test's own, which the model doesn't know; hiding must clear and close only the
    // one that bar() returns.
    AddLine box;
    box.setText(QStringLiteral("x"));
    model->bar().setText(QStringLiteral("milk"));
    model->bar().setOpen(true);
    model->setHidden(true);
    EXPECT_EQ(model->bar().text(), QString());
    EXPECT_FALSE(model->bar().open());
    EXPECT_EQ(box.text(), QStringLiteral("x"));
}

TEST_F(AddLineTest, OnHomeIsHomeOrNoPaneWithABlankSearch)
{
    const auto model = make({QStringLiteral("--demo")});
    // A search of blanks counts as none, and no selected pane counts as home. Either a real search
    // or another pane is enough to leave home, as "kitchen" and today show.
    const struct {
        std::optional<Pane> pane;
        const char *search;
        bool onHome;
    } cases[] = {
        {Pane{Pane::Kind::home}, "", true},
        {std::nullopt, " \t", true},
        {Pane{Pane::Kind::home}, "kitchen", false},
        {Pane{Pane::Kind::today}, "", false},
    };
    for (const auto &c : cases) {
        model->navigation().setSelection(c.pane);
        model->navigation().setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(model->onHome(), c.onHome) << c.search;
    }
}

TEST_F(AddLineTest, TheRouteRowTakesOneOfFourShapesAndItsMenuSetsTheRouting)
{
    const auto model = make({QStringLiteral("--demo")});
    AddLine line;
    // Two views of the same line that differ only in whether the model may be asked, so each text
    // can be compared both ways.
    const AddRoute withAsk(parts(*model), line, true, std::nullopt);
    const AddRoute plain(parts(*model), line, false, std::nullopt);

    line.setText(QStringLiteral("   "));
    EXPECT_EQ(plain.look().shape, AddRoute::Shape::none);
    EXPECT_FALSE(line.asking(model->ask(), true));
    // The flash shows only because the text is blank; typing a question below gives the row
    // another shape.
    line.setFlash(QStringLiteral("Added to Notes"));
    EXPECT_EQ(plain.look().shape, AddRoute::Shape::flash);
    EXPECT_EQ(plain.flash(), QStringLiteral("Added to Notes"));

    line.setText(QStringLiteral("what is on today?"));
    EXPECT_EQ(withAsk.look().shape, AddRoute::Shape::ask);
    EXPECT_EQ(plain.look().shape, AddRoute::Shape::dest) << "without the model a question is added";

    line.setText(QStringLiteral("Buy milk"));
    line.setPreset(Dest::notes);
    EXPECT_EQ(plain.look().shape, AddRoute::Shape::dest);
    EXPECT_EQ(plain.look().iconBundle, bundleID(Source::notes));
    EXPECT_EQ(plain.look().preview, model->describe(*model->plan(line.text(), Dest::notes), std::nullopt));

    QStringList titles;
    for (const AddRoute::Entry &entry : plain.menu())
        titles.append(entry.title);
    EXPECT_EQ(titles, (QStringList{"Reminders", "Calendar", "Notes", "Stickies", "Reading List", "Freeform", "Journal", "", "Let Quillory pick"}));
    // With no routing set, withAsk's menu runs Ask 0, divider 1, Reminders 2, Calendar 3, Notes 4
    // and so on to Journal 8. "Let Quillory pick", which ended the menu above, is absent because
    // there is no choice to take back.
    line.setPreset(std::nullopt);
    EXPECT_EQ(withAsk.menu().first().title, QStringLiteral("Ask"));
    EXPECT_EQ(withAsk.menu().size(), 9) << "Ask, a divider and the seven apps";

    // "Ask" wins over a plain statement; an app chosen after it adds there.
    withAsk.choose(withAsk.menu().first());
    EXPECT_EQ(line.asks(), true);
    EXPECT_EQ(withAsk.look().shape, AddRoute::Shape::ask);
    // Entry 4 is Notes, counting Ask and the divider in front. Choosing it sets the destination
    // and turns asking off, otherwise Ask would still win.
    withAsk.choose(withAsk.menu().at(4));
    EXPECT_EQ(line.asks(), false);
    EXPECT_EQ(line.preset(), Dest::notes);
    // A destination is chosen now, so the last entry is "Let Quillory pick"; it clears both the
    // destination and the asking.
    withAsk.choose(withAsk.menu().last());
    EXPECT_FALSE(line.preset());
    EXPECT_FALSE(line.asks());
}

TEST_F(AddLineTest, TheRouteReadsTheLineOnceATurnAndAgainAfterIt)
{
    const auto model = make({QStringLiteral("--demo")});
    AddLine line;
    const AddRoute route(ModelParts::addLine(*model), line, false, std::nullopt);
    line.setText(QStringLiteral("Buy milk"));
    EXPECT_EQ(route.look().iconBundle, bundleID(Source::reminders));

    // The plain destination changes where no line signal tells: the next turn reads it.
    defaults->set(QStringLiteral("quickAdd.plain"), QStringLiteral("sticky"));
    spin();
    EXPECT_EQ(route.look().iconBundle, bundleID(Source::stickies));
    // A new text or destination is read at once.
    line.setPreset(Dest::notes);
    EXPECT_EQ(route.look().iconBundle, bundleID(Source::notes));
    line.setText(QStringLiteral("Buy milk tomorrow"));
    EXPECT_EQ(route.look().preview, model->describe(*model->plan(line.text(), Dest::notes), std::nullopt));
    defaults->remove(QStringLiteral("quickAdd.plain"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
