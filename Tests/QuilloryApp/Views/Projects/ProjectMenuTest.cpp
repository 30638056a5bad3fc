// The project menu on the demo run's Kitchen, in the sidebar and on the page, and what its
// entries do: the Safari tabs entry, the gather entries and their candidates, the private
// entry, rename and delete.
#include "QuilloryApp/Support/PageFixture.h"
#include "Views/Sidebar/ProjectMenu.h"

#include "Model/Navigation.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/PageDump.h"
#include "Views/Sidebar/Sidebar.h"

#include <QMenu>

namespace QUILLORY_UNITY_ID {

namespace {

// Keeps a copy of the demo Kitchen and builds a new menu from the model's parts for nearly every
// check. The copy isn't refreshed, so a title that changes during a test comes from the model and
// not from the copy.
class ProjectMenuTest : public PageFixture::Test {
protected:
    void SetUp() override
    {
        // The base sets up the model that the next line reads, so it has to run first.
        PageFixture::Test::SetUp();
        kitchen = model->projectBook().project(QStringLiteral("project:demo-kitchen")).value();
    }

    ProjectMenu::Parts parts() const
    {
        // Designated initialisers must follow the order in which the struct declares its members,
        // so a new part goes in at its declared place.
        return {.projects = model->projectBook(), .sidebar = model->sidebar(), .plans = model->planRunner(), .privacy = model->privacy(), .tasks = model->tasks()};
    }

    // The menu is built anew on each call, so the dump shows the model's state at that moment.
    QJsonArray menu(const Project &project, bool inPage) const { return PageDump::menu(ProjectMenu(parts(), project, inPage).entries()); }

    // Runs the first shown entry with this title, as a click would. It returns void because
    // ASSERT_TRUE needs that. A failed assertion leaves only this helper, and the calling test
    // goes on.
    static void choose(const QList<MenuEntry> &entries, const QString &title)
    {
        for (const MenuEntry &entry : entries) {
            if (entry.shown && entry.title == title) {
                ASSERT_TRUE(entry.enabled) << title.toStdString();
                entry.action();
                return;
            }
        }
        // Reached only when no shown entry had the title, so a misspelt or hidden entry fails the
        // test instead of passing without doing anything.
        ADD_FAILURE() << "no entry " << title.toStdString();
    }

    // Moves an item into another container, as a read of its app would.
    void moveItem(const QString &id, const QString &container)
    {
        // Changes a copy and stores it under the same id, so projects that hold the item by id
        // still hold it.
        Item item = model->index().item(id).value();
        item.container = container;
        model->index().upsert(item);
    }

    Project kitchen;
};

TEST_F(ProjectMenuTest, TheSidebarHasAllTwelveEntriesAndThePageItsOwnEight)
{
    expectMatchesReference(QJsonObject{{QStringLiteral("sidebar"), menu(kitchen, false)}, {QStringLiteral("page"), menu(kitchen, true)}},
                           QStringLiteral("kitchen-menu.json"));
    const QJsonArray page = menu(kitchen, true);
    EXPECT_EQ(page.first().toString(), QStringLiteral("Rename\u2026"));
    // In the dump a plain entry is a string and one with a submenu is an object.
    for (const QJsonValue &entry : page)
        EXPECT_FALSE(entry.isObject()) << "no submenu, so no Move To, on the page";
}

TEST_F(ProjectMenuTest, TheKitchenRowShowsItAsItsMenu)
{
    const Sidebar sidebar(ModelParts::sidebar(*model));
    // The row is made by hand from Kitchen's id and name, which is what rowMenu() gets to find the
    // project by.
    const SidebarRow row{SidebarRow::Kind::project, kitchen.id, kitchen.name};
    QMenu shown;
    MenuEntry::fill(shown, sidebar.rowMenu(SidebarSection::Kind::projects, row));
    ASSERT_EQ(shown.actions().size(), 12);
    // Counted from 0, so this is the fifth entry.
    EXPECT_EQ(shown.actions().at(4)->text(), QStringLiteral("Move To"));
    EXPECT_NE(shown.actions().at(4)->menu(), nullptr);
    EXPECT_EQ(shown.actions().last()->text(), QStringLiteral("Delete Project\u2026"));
    shown.adjustSize();
    EXPECT_EQ(Screenshot::shoot(shown, QStringLiteral("kitchen-row-menu")).size(), 2);
}

TEST_F(ProjectMenuTest, TheTabsEntryCountsEachPageOnce)
{
    // With no links there is nothing to open: the count is 0 and the dump marks the entry as
    // disabled with "(off)".
    const Project empty = model->projectBook().createProject(QStringLiteral("Empty"), {});
    EXPECT_EQ(menu(empty, false).first().toString(), QStringLiteral("Open 0 tabs in Safari (off)"));
    model->projectBook().addToProject(QStringList{QStringLiteral("link:https://example.com/a"), QStringLiteral("link:https://www.example.com/a/?utm_source=x")},
                                      empty.id, QStringLiteral("You"));
    EXPECT_EQ(menu(empty, false).first().toString(), QStringLiteral("Open 1 tab in Safari"));
}

TEST_F(ProjectMenuTest, GatherTakesTheNotesAndRemindersOutsideTheProjectsOwnPlace)
{
    // This one menu is asked for its candidates again after each move, and its answers follow the
    // index.
    const ProjectMenu menu(parts(), kitchen, true);
    // Without a candidate to begin with, the loop would move nothing and the empty list after it
    // would prove nothing.
    ASSERT_FALSE(menu.noteCandidates().isEmpty());
    for (const Item &note : menu.noteCandidates())
        moveItem(note.id, QStringLiteral("Kitchen"));
    EXPECT_TRUE(menu.noteCandidates().isEmpty());
    // The local variable menu hides the fixture's method of the same name, hence this->.
    EXPECT_TRUE(this->menu(kitchen, true).contains(QStringLiteral("Gather its notes into one folder\u2026 (off)")));
    // Letter case makes another folder.
    moveItem(QStringLiteral("notes:demo-shelf"), QStringLiteral("kitchen"));
    // Only the shelf note was moved out again, so it is the one candidate the plan below is
    // drafted for.
    ASSERT_EQ(menu.noteCandidates().size(), 1);

    ASSERT_FALSE(menu.reminderCandidates().isEmpty());
    // For the reminders it is the container "Archive" that takes them off the candidates, where
    // the notes above needed "Kitchen".
    for (const Item &reminder : menu.reminderCandidates())
        moveItem(reminder.id, QStringLiteral("Archive"));
    EXPECT_TRUE(menu.reminderCandidates().isEmpty());

    // Starts on the project's own page, so the selection of the plans pane below has to come from
    // the entry.
    model->navigation().setSelection(Pane::project(kitchen.id));
    // The entry was off while there was no candidate. choose() also checks that it is enabled
    // again.
    choose(menu.entries(), QStringLiteral("Gather its notes into one folder\u2026"));
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::plans});
    const std::optional<QString> open = model->planRunner().openPlan();
    // Has to hold before *open is read below.
    ASSERT_TRUE(open);
    const Plan drafted = model->index().plan(*open).value();
    EXPECT_EQ(drafted.state, PlanState::draft);
    EXPECT_EQ(drafted.by, QStringLiteral("You"));
    // One candidate is left, and the draft has one step for it.
    EXPECT_EQ(drafted.steps.size(), 1);
    // Nothing moved yet.
    EXPECT_EQ(model->index().item(QStringLiteral("notes:demo-shelf"))->container, QStringLiteral("kitchen"));
}

TEST_F(ProjectMenuTest, PrivateRenameAndDeleteSetTheModelsState)
{
    choose(ProjectMenu(parts(), kitchen, false).entries(), QStringLiteral("Keep private"));
    EXPECT_TRUE(model->privacy().privateIDs().contains(kitchen.id));
    // The entry's title turns with the state. The menu is built from the old copy of Kitchen, so
    // the new title must come from the model.
    EXPECT_TRUE(menu(kitchen, false).contains(QStringLiteral("Stop keeping private")));

    choose(ProjectMenu(parts(), kitchen, true).entries(), QStringLiteral("Rename\u2026"));
    const std::optional<ProjectPrompt> first = model->projectBook().projectPrompt();
    ASSERT_TRUE(first);
    // The same kind of prompt also serves for new projects. Here it carries the project to rename
    // and no items to add.
    EXPECT_EQ(first->renaming, kitchen);
    EXPECT_TRUE(first->adding.isEmpty());
    choose(ProjectMenu(parts(), kitchen, true).entries(), QStringLiteral("Rename\u2026"));
    // Asking again for the same project makes a prompt with a new id, so the second request can be
    // told from the first.
    EXPECT_NE(model->projectBook().projectPrompt()->id, first->id);

    choose(ProjectMenu(parts(), kitchen, true).entries(), QStringLiteral("Delete Project\u2026"));
    EXPECT_EQ(model->projectBook().deletingProject(), kitchen);
    EXPECT_TRUE(model->projectBook().project(kitchen.id)) << "only the confirmation deletes";
}

} // namespace
} // namespace QUILLORY_UNITY_ID
