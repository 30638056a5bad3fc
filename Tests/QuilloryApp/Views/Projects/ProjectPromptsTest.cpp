// The project prompts on a window: the name prompt for a new project and a rename, the delete
// confirmation and the saved-tabs question, each clearing its property however it closes, and
// a rename or delete answered after the project went.
#include "Views/Projects/ProjectPrompts.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/Navigation.h"
#include "Model/ProjectBook.h"
#include "UndoManager.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

// Puts the prompts on a shown window and drives them from both sides: the tests set the book's
// properties to open a dialog, then answer it with clicks and keys and look at the book again. The
// undo manager belongs to the fixture, and the model only points to it.
class ProjectPromptsTest : public PageFixture::Test {
protected:
    void SetUp() override
    {
        // Has to run first, since the model it sets up is used by the lines below.
        PageFixture::Test::SetUp();
        undo.setGroupsByEvent(false);
        model->undo = &undo;
        window.show();
        prompts = new ProjectPrompts(model->projectBook(), &window);
        kitchen = book().project(QStringLiteral("project:demo-kitchen")).value();
    }

    ProjectBook &book() const { return model->projectBook(); }

    // Finds the button by its object name, at any depth in the dialog. The click goes through the
    // widget, so a disabled button does nothing. A failed lookup ends only this helper, not the
    // test that called it.
    static void press(QWidget *dialog, const char *button)
    {
        auto *found = dialog->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_TRUE(found) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }

    UndoManager undo;
    QWidget window;
    ProjectPrompts *prompts = nullptr;
    Project kitchen;
};

TEST_F(ProjectPromptsTest, TheTextsOfEachPrompt)
{
    // A prompt that carries a project is a rename. A default one carries none and stands for a new
    // project, and the texts below turn on that alone.
    ProjectPrompt rename{QUuid::createUuid(), kitchen, {}};
    EXPECT_EQ(ProjectPrompts::nameTitle(ProjectPrompt{}), QStringLiteral("New project"));
    EXPECT_EQ(ProjectPrompts::nameTitle(rename), QStringLiteral("Rename project"));
    EXPECT_EQ(ProjectPrompts::nameButton(ProjectPrompt{}), QStringLiteral("Create"));
    EXPECT_EQ(ProjectPrompts::nameButton(rename), QStringLiteral("Rename"));
    EXPECT_EQ(ProjectPrompts::nameMessage(ProjectPrompt{}, false), QStringLiteral("Its items stay in their own apps; the project only links to them."));
    // The second argument says whether the project is mirrored. A rename without mirroring has
    // nothing to add, so its message is empty.
    EXPECT_EQ(ProjectPrompts::nameMessage(rename, true), QStringLiteral("Its folder in Notes and its list in Reminders take the new name too."));
    EXPECT_EQ(ProjectPrompts::nameMessage(rename, false), QString());
    // Spaces, tabs and line breaks alone don't make a name.
    EXPECT_FALSE(ProjectPrompts::canCommit(QStringLiteral(" \t\n ")));

    EXPECT_EQ(ProjectPrompts::deleteTitle(kitchen), QStringLiteral("Delete Kitchen?"));
    // Without a project to name, the title falls back to a general wording.
    EXPECT_EQ(ProjectPrompts::deleteTitle(std::nullopt), QStringLiteral("Delete this project?"));
    EXPECT_EQ(ProjectPrompts::deleteMessage(3, false), QStringLiteral("Only the grouping goes. Its 3 items stay where they are in their own apps."));
    // Of the counts 3, 1 and 0, only 1 takes the singular, in the noun and in both verbs.
    EXPECT_EQ(ProjectPrompts::deleteMessage(1, false), QStringLiteral("Only the grouping goes. Its 1 item stays where it is in their own apps."));
    EXPECT_EQ(ProjectPrompts::deleteMessage(0, true), QStringLiteral("Only the grouping goes. Its 0 items stay where they are in their own apps. "
                                                                      "Its folder in Notes and its list in Reminders stay too."));

    // A count of 0 means that no tab was new, and the title says so instead of "Saved 0 tabs".
    const SavedTabs none{QUuid::createUuid(), kitchen.id, 0, QString()};
    EXPECT_EQ(ProjectPrompts::savedTitle(none, kitchen.name), QStringLiteral("Those tabs were already in Kitchen"));
    EXPECT_EQ(ProjectPrompts::savedTitle(SavedTabs{QUuid::createUuid(), kitchen.id, 1, QString()}, kitchen.name), QStringLiteral("Saved 1 tab to Kitchen"));
    // With no project name at hand the title says "the project".
    EXPECT_EQ(ProjectPrompts::savedTitle(SavedTabs{QUuid::createUuid(), kitchen.id, 2, QString()}, std::nullopt), QStringLiteral("Saved 2 tabs to the project"));
    EXPECT_EQ(ProjectPrompts::savedTitle(std::nullopt, kitchen.name), QString());
}

TEST_F(ProjectPromptsTest, ANewProjectIsStoredTrimmedAndOpensItsPage)
{
    // Set beforehand, so the empty search at the end shows that opening the new page cleared it.
    model->navigation().setSearch(QStringLiteral("tile"));
    // Setting the property is enough to open the dialog, and it is visible as soon as the call
    // returns.
    book().setProjectPrompt(ProjectPrompt{});
    ASSERT_TRUE(prompts->namePrompt()->isVisible());
    EXPECT_EQ(prompts->namePrompt()->windowModality(), Qt::WindowModal);
    // Typed into the field as a user would. A name of nothing but spaces leaves the commit button
    // disabled.
    QTest::keyClicks(prompts->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(prompts->commitButton()->isEnabled());
    prompts->nameField()->setText(QStringLiteral(" Trip "));
    press(prompts->namePrompt(), "commitButton");
    EXPECT_FALSE(book().projectPrompt());
    EXPECT_FALSE(prompts->namePrompt()->isVisible());
    // The new project is expected at the end of the book's list.
    const Project made = book().projects().last();
    EXPECT_EQ(made.name, QStringLiteral("Trip"));
    EXPECT_EQ(model->navigation().selection(), Pane::project(made.id));
    EXPECT_EQ(model->navigation().search(), QString());
}

TEST_F(ProjectPromptsTest, RenameStartsFromTheStoredNameAndEscapeClearsEachPrompt)
{
    book().setProjectPrompt(ProjectPrompt{QUuid::createUuid(), kitchen, {}});
    EXPECT_EQ(prompts->nameField()->text(), QStringLiteral("Kitchen"));
    // Escape has to clear the book's property as well as close the dialog. Otherwise the book
    // would go on saying that a prompt is open.
    QTest::keyClick(prompts->namePrompt(), Qt::Key_Escape);
    EXPECT_FALSE(book().projectPrompt());
    EXPECT_FALSE(prompts->namePrompt()->isVisible());

    book().setDeletingProject(kitchen);
    ASSERT_TRUE(prompts->deleteConfirmation()->isVisible());
    EXPECT_EQ(prompts->deleteConfirmation()->text(), QStringLiteral("Delete Kitchen?"));
    // The count is that of the demo Kitchen's members.
    EXPECT_EQ(prompts->deleteConfirmation()->informativeText(),
              QStringLiteral("Only the grouping goes. Its 7 items stay where they are in their own apps."));
    QTest::keyClick(prompts->deleteConfirmation(), Qt::Key_Escape);
    EXPECT_FALSE(book().deletingProject());
    // Escape is a refusal, so the project is still there.
    EXPECT_TRUE(book().project(kitchen.id));

    book().setSavedTabs(SavedTabs{QUuid::createUuid(), kitchen.id, 0, QString()});
    ASSERT_TRUE(prompts->savedTabsAlert()->isVisible());
    EXPECT_EQ(prompts->savedTabsAlert()->text(), QStringLiteral("Those tabs were already in Kitchen"));
    QTest::keyClick(prompts->savedTabsAlert(), Qt::Key_Escape);
    EXPECT_FALSE(book().savedTabs());
    // Set again after being cleared, with a new id and a count of 2, so the alert has to take its
    // text from the new value.
    book().setSavedTabs(SavedTabs{QUuid::createUuid(), kitchen.id, 2, QString()});
    EXPECT_EQ(prompts->savedTabsAlert()->text(), QStringLiteral("Saved 2 tabs to Kitchen"));
    // The other way out of this question, by a button instead of Escape, has to clear the property
    // too.
    press(prompts->savedTabsAlert(), "closeWindowButton");
    EXPECT_FALSE(book().savedTabs());
    EXPECT_FALSE(prompts->savedTabsAlert()->isVisible());

    // Cleared by anyone else, each closes.
    book().setDeletingProject(kitchen);
    book().setDeletingProject(std::nullopt);
    EXPECT_FALSE(prompts->deleteConfirmation()->isVisible());
    book().setProjectPrompt(ProjectPrompt{});
    book().setProjectPrompt(std::nullopt);
    EXPECT_FALSE(prompts->namePrompt()->isVisible());
}

TEST_F(ProjectPromptsTest, DeleteConfirmedRemovesTheProjectAsOneStep)
{
    book().setDeletingProject(kitchen);
    press(prompts->deleteConfirmation(), "deleteButton");
    EXPECT_FALSE(book().project(kitchen.id));
    EXPECT_FALSE(book().deletingProject());
    // The deletion is the step on top of the undo manager, under this name.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Project"));
}

TEST_F(ProjectPromptsTest, ARenameOrDeleteAfterTheProjectWentBringsNothingBack)
{
    // Both prompts are opened while the project still exists, and each keeps its own copy of it.
    // That leaves them something to answer with once it is gone.
    book().setProjectPrompt(ProjectPrompt{QUuid::createUuid(), kitchen, {}});
    book().setDeletingProject(kitchen);
    // Gone meanwhile, as an agent's project undone from the log goes: no step left behind.
    book().dropAgentProject(kitchen.id);
    ASSERT_FALSE(book().project(kitchen.id));
    // Taken after the project went and before either answer, so the comparison at the end covers
    // only what the answers did.
    const bool couldUndo = undo.canUndo();

    prompts->nameField()->setText(QStringLiteral("Kitchen again"));
    // The name isn't blank, so the button is enabled and the rename really is attempted. The
    // prompt still has to close.
    press(prompts->namePrompt(), "commitButton");
    EXPECT_FALSE(book().projectPrompt());
    press(prompts->deleteConfirmation(), "deleteButton");
    EXPECT_FALSE(book().deletingProject());

    EXPECT_FALSE(book().project(kitchen.id));
    // The index is searched as well as the book, so a rename that stored the old copy again would
    // be found there.
    for (const Project &project : model->index().projects())
        EXPECT_NE(project.id, kitchen.id);
    // Neither answer may leave an undo step for something that didn't happen.
    EXPECT_EQ(undo.canUndo(), couldUndo);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
