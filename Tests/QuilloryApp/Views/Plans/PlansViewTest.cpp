// The Plans page in a window-less run: the empty state, the list's choice as the model's
// openPlan, a big draft's confirmation, Run and Return on a plain draft, and Stop in the middle
// of a run, with the step list advancing in place.
#include "Model/ItemQueries.h"
#include "Views/Main/ModelParts.h"
#include "Views/Plans/PlansView.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/Author.h"
#include "Model/Navigation.h"
#include "Model/PlanRunner.h"
#include "Model/ProjectBook.h"
#include "Plans/Plans.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/RootView.h"
#include "Views/Parts/Unavailable.h"
#include "Views/Plans/PlanDetailView.h"
#include "Views/Plans/PlanList.h"
#include "Views/Plans/StepList.h"
#include "Views/Rows/RowListModel.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QLabel>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

// Drives the real widgets against the fixture's model. Plans are drafted through the runner, input
// goes in as clicks and keys, and outcomes are read back from the index.
class PlansViewTest : public PageFixture::Test {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the next line already uses the model.
        PageFixture::Test::SetUp();
        // `value(0)` gives a default plan instead of failing when the list is empty; the assertion
        // after it then looks at the state.
        seeded = model->planRunner().plans().value(0);
        ASSERT_EQ(seeded.state, PlanState::draft);
    }

    // A draft that moves 201 notes that are not there: big, and harmless when it runs.
    Plan bigDraft()
    {
        // The 200 ids here and the step's own "notes:none" make 201 items, one more than the
        // limit.
        QStringList others;
        for (int i = 0; i < 200; ++i)
            others.append(QStringLiteral("notes:none-%1").arg(i));
        const PlanStep step = PlanStep::make(PlanOp::moveToFolder, QStringLiteral("notes:none"), others, Source::notes,
                                             QStringLiteral("Nothing"), QStringLiteral("Notes"), QStringLiteral("Elsewhere"),
                                             QStringLiteral("Elsewhere"));
        // Dated one second after the fixture's instant. The tests rely on this draft being listed
        // above the seeded one and shown first when no plan has been chosen.
        return *model->planRunner().draftPlan(Plan::make(QStringLiteral("plan:big"), QStringLiteral("Big move"), Author::you, instant.adding(1), {step}), true);
    }

    // Reads the plan from the index at each call. The `Plan` values the tests hold are copies from
    // when they were drafted, and their state does not follow a run.
    PlanState state(const QString &id) const { return model->index().plan(id).value().state; }

    // Searches the whole tree below `root` and gives null if no button has that name. Tests call
    // it afresh for each use instead of keeping the pointer while the action row changes.
    static QPushButton *button(QWidget &root, const char *name)
    {
        return root.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // A copy taken at set-up, good for its id and title; for its present state ask `state`.
    Plan seeded;
};

TEST_F(PlansViewTest, ShowsTheEmptyStateUntilAPlanIsListed)
{
    // Cancelled plans have no row, so cancelling the one seeded draft is enough to empty the list.
    model->planRunner().cancelPlan(seeded.id);
    PlansView page(ModelParts::plans(*model));
    EXPECT_EQ(page.title(), QStringLiteral("Plans"));
    EXPECT_EQ(page.subtitle(), QStringLiteral("Nothing changes until you tap Run"));
    auto *empty = page.findChild<Unavailable *>();
    ASSERT_NE(empty, nullptr);
    // The page is never shown in this test, so `isVisible` would be false in any case.
    // `isVisibleTo` tells whether the label would appear if the page did.
    EXPECT_TRUE(empty->isVisibleTo(&page));
    EXPECT_EQ(empty->label(), QStringLiteral("No plans yet"));
    EXPECT_EQ(page.detail(), nullptr);

    const Plan big = bigDraft();
    // The page takes up the model's change when events are handled, so the checks come after this.
    spin();
    EXPECT_FALSE(empty->isVisibleTo(&page));
    ASSERT_NE(page.detail(), nullptr);
    EXPECT_EQ(page.detail()->planID(), big.id);
    EXPECT_EQ(page.list().selected(), big.id);
}

// Checks the laid-out geometry, because a wrapped text can be cut off while its string is still
// complete.
TEST_F(PlansViewTest, TheEmptyStateShowsBothParagraphsWholeUnderItsLabel)
{
    model->planRunner().cancelPlan(seeded.id);
    PlansView page(ModelParts::plans(*model));
    // One size leaves ample room. The other is 400 wide, narrower than the text's limit of 420, so
    // the lines must wrap further and need more height.
    for (const QSize size : {QSize(1000, 700), QSize(400, 600)}) {
        page.resize(size);
        page.show();
        // Geometry means something just after the window is exposed and the layout has run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        spin();
        const auto *label = page.findChild<QLabel *>(QStringLiteral("unavailableLabel"));
        const auto *text = page.findChild<QLabel *>(QStringLiteral("unavailableDescription"));
        ASSERT_TRUE(label && text);
        EXPECT_TRUE(text->text().contains(QStringLiteral("\n\nStart one from Stickies")));
        EXPECT_LE(label->geometry().bottom(), text->geometry().top()) << "the label stays above the lines";
        // `heightForWidth` is the height the wrapped text needs at its present width; a smaller
        // label would cut off the last lines.
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "every line shown, at " << size.width();
        EXPECT_LE(text->width(), 420);
        EXPECT_LE(text->geometry().right(), page.width());
    }
}

// The choice goes both ways between list and model, and a change of plan must not carry over an
// open confirmation from the plan before.
TEST_F(PlansViewTest, TheListChoosesTheShownPlanAndANewPlanGetsAFreshDetail)
{
    const Plan big = bigDraft();
    PlansView page(ModelParts::plans(*model));
    page.resize(1000, 700);
    page.show();
    spin();
    // The texts hold the section heading as well as the rows, each row as title and summary. The
    // big draft is first although it was added after the seeded one.
    EXPECT_EQ(page.list().texts(), (QStringList{QStringLiteral("Waiting for you"), QStringLiteral("Big move | Draft · 201 items"),
                                                seeded.title + QStringLiteral(" | Draft · 3 items")}));
    ASSERT_TRUE(page.detail());
    EXPECT_EQ(page.detail()->planID(), big.id);
    EXPECT_EQ(Screenshot::shoot(page, QStringLiteral("plans-page")).size(), 2);
    expectMatchesReference(AccessibleTree::dump(page), QStringLiteral("plans-page.a11y.json"));
    // A confirmation left open belongs to its plan alone.
    QTest::mouseClick(button(page, "runButton"), Qt::LeftButton);
    // The confirmation is left open on purpose, to see below that it goes away with its plan.
    EXPECT_TRUE(page.detail()->confirming());

    // The row is looked up by plan id, so the heading above the rows does not have to be counted.
    page.list().activate(page.list().rowModel().find(seeded.id));
    // The model knows the choice at once; the detail follows after `spin`.
    EXPECT_EQ(model->planRunner().openPlan(), seeded.id);
    spin();
    ASSERT_TRUE(page.detail());
    EXPECT_EQ(page.detail()->planID(), seeded.id);
    // Had the old detail been reused, its confirmation would now stand over a plan it was not
    // asked for.
    EXPECT_FALSE(page.detail()->confirming());

    // The model's choice selects the row in turn.
    model->planRunner().setOpenPlan(big.id);
    spin();
    EXPECT_EQ(page.list().selected(), big.id);
    // Opening the confirmation and then leaving the plan has run nothing.
    EXPECT_EQ(state(big.id), PlanState::draft);
}

// Takes the confirmation through both its answers. A click on Run must just ask, Cancel must
// change nothing, and the run may start from the box's own button alone.
TEST_F(PlansViewTest, ABigDraftWarnsAndRunsOnlyAfterRunIt)
{
    const Plan big = bigDraft();
    PlansView page(ModelParts::plans(*model));
    page.show();
    spin();
    auto *warning = page.findChild<QWidget *>(QStringLiteral("planWarning"));
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->isVisible());

    QTest::mouseClick(button(page, "runButton"), Qt::LeftButton);
    auto *box = page.findChild<QMessageBox *>(QStringLiteral("bigPlanConfirmation"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("This plan is a big one"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("It changes 201 items, more than 200. It runs 25 at a time and you can stop it. "
                                                     "Undo puts back everything that ran."));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    // A run started by that click would need some time to show in the state, so the test waits
    // before it checks for a draft.
    pass(1);
    EXPECT_EQ(state(big.id), PlanState::draft);

    // Cancel closes it and leaves the draft.
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    pass(1);
    EXPECT_FALSE(page.detail()->confirming());
    EXPECT_EQ(state(big.id), PlanState::draft);

    QTest::mouseClick(button(page, "runButton"), Qt::LeftButton);
    // Looked up again, since the box from the first click has been closed and its pointer should
    // not be relied on.
    box = page.findChild<QMessageBox *>(QStringLiteral("bigPlanConfirmation"));
    ASSERT_TRUE(box);
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("runItButton")), Qt::LeftButton);
    // Both conditions are needed: a plan that has just started is no longer a draft, but its run
    // is still going and would reach into the end of the test.
    EXPECT_TRUE(until([&] {
        pass(0.1);
        return state(big.id) != PlanState::draft && !model->planRunner().runningPlan();
    }));
    // The notes to move do not exist, so the test asks just that the plan ran and does not fix how
    // it ended.
    EXPECT_NE(state(big.id), PlanState::draft);
}

// Runs two drafts in a row, one by Return on the page and one by the button, after making sure
// that Return in the search field starts neither.
TEST_F(PlansViewTest, APlainDraftRunsOnRunAndOnReturnButNotFromTheSearchField)
{
    // Adding to a project touches no app, so it is never big.
    const Project japan = model->projectBook().project(QStringLiteral("project:demo-japan")).value();
    // Shared by both drafts, so they differ just in their notes.
    const auto draft = [&](const QList<Item> &items) { return *model->planRunner().draftPlan(Plans::addToProject(items, japan, Author::you), true); };
    const QList<Item> notes = model->items().all(Source::notes);
    // Two drafts of three notes each, with no note in both, need six.
    ASSERT_GE(notes.size(), 6);
    const Plan first = draft(notes.mid(0, 3));

    MainWindow window(*model, [] {});
    window.show();
    const Driver driver(&window);
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("Plans")));
    auto *page = window.findChild<PlansView *>();
    ASSERT_TRUE(page);
    // Return acts on the plan in view, so the test must not type before the first draft is shown.
    ASSERT_TRUE(until([&] {
        spin();
        return page->detail() && page->detail()->planID() == first.id;
    }));

    // Return typed into the window's search field runs nothing.
    auto *root = window.findChild<RootView *>();
    ASSERT_TRUE(root);
    QLineEdit *search = root->searchField();
    // The field is inside the same window as the page, where a default button or a window-wide
    // shortcut could also pick up Return.
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Return);
    // Time for a run to begin, without which the check below would pass too early to mean
    // anything.
    pass(1);
    EXPECT_EQ(state(first.id), PlanState::draft);

    // The same key now goes to the page itself, which must start the shown draft.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_TRUE(until([&] {
        pass(0.1);
        return state(first.id) == PlanState::done;
    }));

    // Notes 3 to 5, while the first draft took 0 to 2, so this run has members of its own to add.
    const Plan second = draft(notes.mid(3, 3));
    // The finished plan moves to the history and the new draft takes its place, with no choice
    // made in the list.
    ASSERT_TRUE(until([&] {
        spin();
        return page->detail() && page->detail()->planID() == second.id;
    }));
    ASSERT_TRUE(driver.click(QStringLiteral("runButton")));
    EXPECT_TRUE(until([&] {
        pass(0.1);
        return state(second.id) == PlanState::done;
    }));
    // The index may report the plan done before the page has redrawn its action row.
    spin();
    EXPECT_TRUE(driver.find(QStringLiteral("undoButton")));
    auto *note = page->findChild<QWidget *>(QStringLiteral("planNote"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->findChild<QLabel *>()->text(), QStringLiteral("Puts back all 3 that ran."));
}

// Stops a real run after its first step and checks both halves: what is left can still be run, and
// what was done can be undone.
TEST_F(PlansViewTest, StopInTheMiddleLeavesTheRestAndTheUndo)
{
    QList<Item> notes = model->items().all(Source::notes);
    // A run of very few steps could end before the click on Stop.
    ASSERT_GE(notes.size(), 4);
    const Plan gathering = *model->planRunner().draftPlan(Plans::gather(notes, QStringLiteral("Gathered"), Author::you), true);
    PlansView page(ModelParts::plans(*model));
    page.resize(1000, 700);
    page.show();
    spin();
    ASSERT_TRUE(page.detail());
    // This address and the detail's below are kept to show later that the run updated the same
    // widgets and did not build new ones.
    StepList *steps = &page.detail()->steps();
    PlanDetailView *detail = page.detail();

    // Moving every note is big: it runs once confirmed.
    QTest::mouseClick(button(page, "runButton"), Qt::LeftButton);
    auto *box = page.findChild<QMessageBox *>(QStringLiteral("bigPlanConfirmation"));
    ASSERT_TRUE(box);
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("runItButton")), Qt::LeftButton);
    // Polls in short waits, so that Stop is clicked soon after the first step is done and while
    // others still wait.
    ASSERT_TRUE(until([&] {
        pass(0.02);
        // Progress is read from the runner's own list, fetched anew at each poll, as `gathering`
        // is a copy and stays at none done.
        const QList<Plan> &listed = model->planRunner().plans();
        return std::any_of(listed.cbegin(), listed.cend(), [&](const Plan &plan) { return plan.id == gathering.id && plan.done() >= 1; });
    }));
    ASSERT_TRUE(button(page, "stopButton"));
    EXPECT_TRUE(button(page, "stopButton")->isEnabled());
    QTest::mouseClick(button(page, "stopButton"), Qt::LeftButton);
    // Stop does not end the run on the spot, so the state is checked after the runner has let go
    // of the plan.
    ASSERT_TRUE(until([&] {
        pass(0.1);
        return !model->planRunner().runningPlan();
    }));
    spin();
    EXPECT_EQ(state(gathering.id), PlanState::stopped);
    // The same detail and step list took every step's outcome.
    EXPECT_EQ(page.detail(), detail);
    EXPECT_EQ(&page.detail()->steps(), steps);
    // The list on screen must agree with the stored plan step by step, including those that never
    // ran.
    EXPECT_EQ(steps->steps(), model->index().plan(gathering.id)->steps);
    // "Run the Rest" stands where Run was and keeps its object name, so the text is what tells
    // them apart.
    ASSERT_TRUE(button(page, "runButton"));
    EXPECT_EQ(button(page, "runButton")->text(), QStringLiteral("Run the Rest"));
    // Undo is offered because at least one step was done before the stop; a stopped plan with none
    // done has no such button.
    ASSERT_TRUE(button(page, "undoButton"));
    EXPECT_EQ(button(page, "undoButton")->text(), QStringLiteral("Undo Batch"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
