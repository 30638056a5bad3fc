// What the sidebar lists, counts and offers, read from a small index.
#include "Model/HomeLayout.h"
#include "Model/Navigation.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Views/Main/ModelParts.h"
#include "Views/Sidebar/Sidebar.h"
#include "Workspace.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Checks what the sidebar lists, counts and offers as plain values, with no window shown. Tests
// that need content write it to the index first, then call make() for a model and build a Sidebar
// from that model's parts. Sections are looked up by kind or label, and menus are flattened to
// strings so one comparison covers wording, order and enabled state. Menu actions are run by
// title, and their effect is read back from the model.
Item touched(Source source, const QString &key, const QString &title, Date when, const QStringList &handles = {})
{
    Item item = ItemFactory::item(source, key, title);
    item.modified = when;
    item.handles = handles;
    return item;
}

// Wednesday 12 March 2025, 10:00 in Berlin.
class SidebarTest : public PageFixture::Test {
protected:
    // The clock is pinned, so dates written out in a test have a fixed distance from it: 13 March
    // 2025 at 9:00 is tomorrow.
    SidebarTest() : Test({"Europe/Berlin", 2025, 3, 12, 10, 0}, PageFixture::Start::seeded) {}

    // The result points into the list passed in, so the caller must keep that list alive in a
    // variable. Null means the section is missing, which differs from a section that is there with
    // no rows.
    static const SidebarSection *find(const QList<SidebarSection> &sections, SidebarSection::Kind kind)
    {
        for (const SidebarSection &section : sections) {
            if (section.kind == kind)
                return &section;
        }
        return nullptr;
    }

    // Searches the sections in order and stops at the first row with this label, so a label used
    // in two sections gives the earlier one. The pointer is into the caller's list, which has to
    // outlive it.
    static const SidebarRow *row(const QList<SidebarSection> &sections, const QString &label)
    {
        for (const SidebarSection &section : sections) {
            for (const SidebarRow &row : section.rows) {
                if (row.label == label)
                    return &row;
            }
        }
        return nullptr;
    }

    // Flattens one level of a menu: a separator becomes "-", a disabled entry gets " (off)" after
    // its title, and a submenu shows just its title. What a submenu holds has to be passed in
    // separately, as moveTo() does.
    static QStringList titles(const QList<MenuEntry> &entries)
    {
        QStringList result;
        for (const MenuEntry &entry : entries)
            result.append(entry.kind == MenuEntry::Kind::separator ? QStringLiteral("-") : entry.title + (entry.enabled ? QString() : QStringLiteral(" (off)")));
        return result;
    }

    // The "Move To" submenu among the entries.
    static QList<MenuEntry> moveTo(const QList<MenuEntry> &entries)
    {
        for (const MenuEntry &entry : entries) {
            if (entry.kind == MenuEntry::Kind::submenu && entry.title == QStringLiteral("Move To"))
                return entry.entries;
        }
        // This failure doesn't end the test. The empty list returned next makes the caller's
        // comparison fail too, or choose() report a missing entry.
        ADD_FAILURE() << "no Move To";
        return {};
    }

    // Runs the first entry with this title at the given level; it doesn't look inside submenus, so
    // their entries are chosen from the list moveTo() returns.
    static void choose(const QList<MenuEntry> &entries, const QString &title)
    {
        for (const MenuEntry &entry : entries) {
            if (entry.title == title) {
                // A fatal assertion leaves just the function it stands in, and that function must
                // return void. On a disabled entry the action isn't run, but the calling test goes
                // on.
                ASSERT_TRUE(entry.enabled) << title.toStdString();
                entry.action();
                return;
            }
        }
        ADD_FAILURE() << "no entry " << title.toStdString();
    }

    const Date now = instant;
    // Declared before the scope that refers to it: members are built in this order and destroyed
    // in reverse, so the workspace outlives its scope.
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
};

} // namespace

TEST_F(SidebarTest, WithNothingConnectedThereAreNoAppsNoStreamBadgeAndNothingOn)
{
    const auto model = make();
    const QList<SidebarSection> sections = Sidebar(ModelParts::sidebar(*model)).sections();
    QList<SidebarSection::Kind> kinds;
    for (const SidebarSection &section : sections)
        kinds.append(section.kind);
    // Comparing whole lists also proves the order and that no apps or people section slipped in.
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(kinds, (QList<SidebarSection::Kind>{SidebarSection::Kind::pages, SidebarSection::Kind::browse, SidebarSection::Kind::projects,
                                                  SidebarSection::Kind::footer}));
    // An absent badge and a zero badge are different things: Stream shows none at all, while
    // Connections says "0 on".
    EXPECT_EQ(row(sections, QStringLiteral("Stream"))->badge, std::nullopt);
    EXPECT_EQ(row(sections, QStringLiteral("Connections"))->badge, QStringLiteral("0 on"));
    EXPECT_EQ(find(sections, SidebarSection::Kind::projects)->header, QStringLiteral("Projects"));
    QStringList labels;
    for (const SidebarSection &section : sections) {
        for (const SidebarRow &shown : section.rows)
            labels.append(shown.label);
    }
    // The labels of all sections run together. Nothing stands between "Inbox" and the footer's
    // "Connections", so the projects section is there with its header and no rows.
    EXPECT_EQ(labels, (QStringList{"Home", "Today", "Tomorrow", "Coming up", "Plans", "Stream", "People", "Saves", "Inbox", "Connections",
                                   "Settings"}));
}

TEST_F(SidebarTest, BadgesCountTomorrowDraftPlansTheStreamAndOnlyThreePeople)
{
    // Tomorrow gets two events, at 9:00 and 10:00, and a reminder at 9:00, which makes the badge
    // 3. The "later" event falls on 15 March and must not count.
    const Date tomorrow = at("Europe/Berlin", 2025, 3, 13, 9);
    QList<Item> items{event(QStringLiteral("a"), tomorrow), event(QStringLiteral("b"), tomorrow.adding(3600)),
                      event(QStringLiteral("later"), tomorrow.adding(2 * 86400)), reminder(QStringLiteral("r"), tomorrow),
                      touched(Source::notes, QStringLiteral("n1"), QStringLiteral("N1"), now), touched(Source::notes, QStringLiteral("n2"), QStringLiteral("N2"), now),
                      touched(Source::finder, QStringLiteral("f"), QStringLiteral("F"), now)};
    const QStringList names{"Ann", "Ben", "Cid", "Dee", "Eve"};
    for (int at = 0; at < names.size(); ++at) {
        const QString handle = names[at].toLower() + QStringLiteral("@example.com");
        // Contact and thread carry the same handle. The threads step back an hour per person, from
        // Ann at 9:00 to Eve at 5:00 today, so Ann, Ben and Cid have the newest ones.
        items.append(touched(Source::contacts, names[at], names[at], now, {handle}));
        items.append(touched(Source::messages, QStringLiteral("t") + names[at], QStringLiteral("Thread"), now.adding(-3600.0 * (at + 1)), {handle}));
    }
    seed(items);
    {
        // The inner block ends this Index's life before make() sets up the model.
        Index index(indexPath(), std::nullopt);
        for (const PlanState state : {PlanState::draft, PlanState::draft, PlanState::done}) {
            // A random key per plan keeps the three apart. Two are drafts and one is done, so the
            // Plans badge must read 2.
            Plan plan = Plan::make(QStringLiteral("plan:") + QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("P"),
                                   QStringLiteral("You"), now, {});
            plan.state = state;
            index.savePlan(plan);
        }
    }
    const auto model = make();
    const QList<SidebarSection> sections = Sidebar(ModelParts::sidebar(*model)).sections();
    EXPECT_EQ(row(sections, QStringLiteral("Tomorrow"))->badge, QStringLiteral("3"));
    EXPECT_EQ(row(sections, QStringLiteral("Plans"))->badge, QStringLiteral("2"));
    // Two notes and five message threads make 7; the Finder item is the one that would make it 8.
    EXPECT_EQ(row(sections, QStringLiteral("Stream"))->badge, QStringLiteral("7")) << "notes and messages; never Finder";
    const SidebarSection *people = find(sections, SidebarSection::Kind::people);
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE(people, nullptr);
    QStringList shown;
    for (const SidebarRow &person : people->rows)
        shown.append(person.label);
    EXPECT_EQ(shown, (QStringList{"Ann", "Ben", "Cid"}));
    // A person's page is keyed by source and contact key together, here "contacts" and "Ann".
    EXPECT_EQ(people->rows.first().pane, Pane::person(QStringLiteral("contacts:Ann")));
    // The seeded items come from notes, Finder, contacts and messages, and from the calendar
    // events and reminders: six sources in use.
    EXPECT_EQ(row(sections, QStringLiteral("Connections"))->badge, QStringLiteral("6 on"));
    EXPECT_EQ(find(sections, SidebarSection::Kind::apps)->header, QStringLiteral("Apps"));
    EXPECT_EQ(row(sections, QStringLiteral("Notes"))->badge, QStringLiteral("2"));
}

TEST_F(SidebarTest, ProjectRowsStepInSixteenPerLevelAndCarryTheirPage)
{
    {
        Index index(indexPath(), std::nullopt);
        index.saveProject(Project{QStringLiteral("project:a"), QStringLiteral("A"), now, 1});
        // Builds Outer at depth 0, Inner at depth 1 and the project at depth 2. Each edit is also
        // given the list of the section's own keys, here the one project.
        SideLayout layout;
        const QStringList all{QStringLiteral("project:a")};
        const QString outer = layout.addFolder(QStringLiteral("Outer"), std::nullopt, all);
        const QString inner = layout.addFolder(QStringLiteral("Inner"), outer, all);
        layout.put(QStringLiteral("project:a"), inner, std::nullopt, all);
        // The layout is stored as encoded text under the preference key of the projects section,
        // so the model made afterwards starts with these folders.
        index.setPref(QStringLiteral("side.projects"), layout.encoded());
    }
    const auto model = make();
    const QList<SidebarSection> sections = Sidebar(ModelParts::sidebar(*model)).sections();
    const SidebarRow *project = row(sections, QStringLiteral("A"));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->depth, 2);
    // Sixteen per level: depth 2 gives 32 here, and Inner at depth 1 gives 16 below.
    EXPECT_EQ(project->indent(), 32);
    EXPECT_EQ(project->pane, Pane::project(QStringLiteral("project:a")));
    EXPECT_EQ(project->symbol, QStringLiteral("rectangle.stack"));
    EXPECT_EQ(row(sections, QStringLiteral("Inner"))->indent(), 16);
    EXPECT_EQ(row(sections, QStringLiteral("Outer"))->kind, SidebarRow::Kind::folder);
    // A folder row has no pane, since it groups rows and opens no page.
    EXPECT_FALSE(row(sections, QStringLiteral("Outer"))->pane);
}

TEST_F(SidebarTest, MoveToOffersEveryOtherFolderAndNeverTheRowsOwnTree)
{
    {
        Index index(indexPath(), std::nullopt);
        index.saveProject(Project{QStringLiteral("project:a"), QStringLiteral("A"), now, 1});
        index.saveProject(Project{QStringLiteral("project:b"), QStringLiteral("B"), now, 2});
    }
    const auto model = make();
    // One Sidebar serves the whole test while the layout changes under it. Each rowMenu() call
    // reads the model again, so a menu has to be asked for anew to show an edit.
    const Sidebar sidebar(ModelParts::sidebar(*model));
    // Built by hand from kind, key and label, which is enough for rowMenu() to find the row's
    // place in the layout.
    const SidebarRow a{SidebarRow::Kind::project, QStringLiteral("project:a"), QStringLiteral("A")};
    // No folders yet: the top level alone, which holds the row already.
    EXPECT_EQ(titles(moveTo(sidebar.rowMenu(SidebarSection::Kind::projects, a))),
              (QStringList{"Top Level (off)", "-", "New Folder\u2026"}));
    // The project's own menu, its move entries among the rest.
    EXPECT_EQ(titles(sidebar.rowMenu(SidebarSection::Kind::projects, a)),
              (QStringList{"Open 0 tabs in Safari (off)", "Save Safari's tabs here", "-", "Rename\u2026", "Move To",
                           "Gather its notes into one folder\u2026 (off)", "Gather its reminders into one list\u2026 (off)",
                           "Keep it in Notes and Reminders too", "-", "Keep private", "-", "Delete Project\u2026"}));

    // "New Folder…" on a top-level row: a folder in its place, holding it.
    choose(moveTo(sidebar.rowMenu(SidebarSection::Kind::projects, a)), QStringLiteral("New Folder\u2026"));
    ASSERT_TRUE(model->sidebar().folderPrompt());
    // Choosing the entry creates nothing yet; it leaves a prompt that says where the folder will
    // go and what moves into it. An unset "inside" stands for the top level.
    EXPECT_EQ(model->sidebar().folderPrompt()->inside, std::nullopt);
    EXPECT_EQ(model->sidebar().folderPrompt()->moving, QStringLiteral("project:a"));

    QString work, clients, item10, item2;
    // The lambda fills the keys captured by reference, and the lines after the call already use
    // them, so the edit has to run before editSide() returns.
    model->sidebar().editSide(SideSection::projects, [&](SideLayout &layout, const QStringList &all) {
        work = layout.addFolder(QStringLiteral("work"), std::nullopt, all);
        clients = layout.addFolder(QStringLiteral("Clients"), work, all);
        // Mixed case and the numbers 10 and 2 put the sort to the test. Compared character by
        // character, "1" would come before "2"; with numbers read as numbers and case ignored,
        // "item 2" comes before "Item 10".
        item10 = layout.addFolder(QStringLiteral("Item 10"), std::nullopt, all);
        item2 = layout.addFolder(QStringLiteral("item 2"), std::nullopt, all);
        layout.put(QStringLiteral("project:a"), clients, std::nullopt, all);
    });
    // Sorted as the file manager sorts; the folder holding the row is listed, not offered.
    EXPECT_EQ(titles(moveTo(sidebar.rowMenu(SidebarSection::Kind::projects, a))),
              (QStringList{"Top Level", "-", "item 2", "Item 10", "work", "work \u203a Clients (off)", "-", "New Folder\u2026"}));
    // A folder's menu never offers the folder itself or what lies inside it.
    const SidebarRow folder{SidebarRow::Kind::folder, work, QStringLiteral("work")};
    // This list is kept and chosen from several times below. Its actions work on the model as it
    // is when they run, while its titles stay as they were when it was built.
    const QList<MenuEntry> folderMenu = sidebar.rowMenu(SidebarSection::Kind::projects, folder);
    EXPECT_EQ(titles(folderMenu), (QStringList{"Close Folder", "-", "Rename\u2026", "New Folder Inside\u2026", "Move To", "-",
                                               "Remove Folder, Keep What's in It"}));
    // The folder lies at the top level already, so that entry is off. Of the four folders, "work"
    // and the "Clients" inside it are left out.
    EXPECT_EQ(titles(moveTo(folderMenu)), (QStringList{"Top Level (off)", "-", "item 2", "Item 10", "-", "New Folder\u2026"}));

    // "New Folder…" inside a folder makes the new one there.
    choose(moveTo(sidebar.rowMenu(SidebarSection::Kind::projects, a)), QStringLiteral("New Folder\u2026"));
    EXPECT_EQ(model->sidebar().folderPrompt()->inside, clients);
    choose(folderMenu, QStringLiteral("Rename\u2026"));
    EXPECT_EQ(model->sidebar().folderPrompt()->renaming, work);
    choose(folderMenu, QStringLiteral("New Folder Inside\u2026"));
    EXPECT_EQ(model->sidebar().folderPrompt()->inside, work);
    // The new prompt replaces the one for renaming as a whole, so nothing of the earlier request
    // is left in it.
    EXPECT_EQ(model->sidebar().folderPrompt()->renaming, std::nullopt);

    choose(moveTo(sidebar.rowMenu(SidebarSection::Kind::projects, a)), QStringLiteral("item 2"));
    // home() gives the key of the folder that holds a row, so this shows the project has left
    // "Clients".
    EXPECT_EQ(model->sidebar().sideProjects().home(QStringLiteral("project:a")), item2);
    choose(folderMenu, QStringLiteral("Close Folder"));
    EXPECT_FALSE(model->sidebar().sideProjects().folder(work)->open);
    // The title follows the folder's state, which is why the menu is built again here instead of
    // reading folderMenu.
    EXPECT_EQ(titles(sidebar.rowMenu(SidebarSection::Kind::projects, folder)).first(), QStringLiteral("Open Folder"));
}

TEST_F(SidebarTest, RemovingAFolderKeepsWhatItHeldInItsPlace)
{
    {
        Index index(indexPath(), std::nullopt);
        for (const char *name : {"a", "b", "c"})
            index.saveProject(Project{QStringLiteral("project:") + QLatin1String(name), QString::fromLatin1(name).toUpper(), now, 1});
    }
    const auto model = make();
    QString outer, inner;
    // The layout to start from is the project c at the top level, and Outer holding Inner, which
    // holds a and b at depth 2.
    model->sidebar().editSide(SideSection::projects, [&](SideLayout &layout, const QStringList &all) {
        outer = layout.addFolder(QStringLiteral("Outer"), std::nullopt, all);
        inner = layout.addFolder(QStringLiteral("Inner"), outer, all);
        layout.put(QStringLiteral("project:a"), inner, std::nullopt, all);
        layout.put(QStringLiteral("project:b"), inner, std::nullopt, all);
    });
    const SidebarRow folder{SidebarRow::Kind::folder, inner, QStringLiteral("Inner")};
    // The temporary Sidebar lives until the end of this whole statement, so it is still there
    // while choose() runs the action.
    choose(Sidebar(ModelParts::sidebar(*model)).rowMenu(SidebarSection::Kind::projects, folder), QStringLiteral("Remove Folder, Keep What's in It"));
    EXPECT_FALSE(model->sidebar().sideProjects().folder(inner));
    QStringList rows;
    for (const SideLayout::Row &shown : model->sidebar().sideRows(SideSection::projects))
        rows.append(QString(shown.depth * 2, QLatin1Char(' ')) + shown.key);
    // Two spaces stand for one level. With Inner gone, a and b take its place inside Outer in
    // their old order, moving from depth 2 to depth 1 and not out to the top level.
    EXPECT_EQ(rows, (QStringList{"project:c", outer, "  project:a", "  project:b"}));
}

TEST_F(SidebarTest, PageMenusOpenAppsGoToConnectionsAndResetHomeOnlyWhenMoved)
{
    const auto model = make();
    const Sidebar sidebar(ModelParts::sidebar(*model));
    const QList<SidebarSection> sections = sidebar.sections();
    EXPECT_EQ(titles(sidebar.rowMenu(SidebarSection::Kind::pages, *row(sections, QStringLiteral("Home")))),
              (QStringList{"Customize Home", "Reset Home (off)"}));
    // Moving a card takes the order away from HomeCards::allCases(), the default order, and that
    // is what turns "Reset Home" on.
    model->home().moveHomeCard(HomeCards::allCases().last(), true);
    // Whether an entry is enabled is fixed when the menu is built, so the menu is asked for again
    // after the move.
    const QList<MenuEntry> home = sidebar.rowMenu(SidebarSection::Kind::pages, *row(sections, QStringLiteral("Home")));
    EXPECT_EQ(titles(home), (QStringList{"Customize Home", "Reset Home"}));
    choose(home, QStringLiteral("Reset Home"));
    EXPECT_EQ(model->home().homeCards(), HomeCards::allCases());
    // Going to another page first shows that "Customize Home" itself brings Home back, besides
    // starting the customizing.
    model->navigation().setSelection(Pane{Pane::Kind::stream});
    choose(home, QStringLiteral("Customize Home"));
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::home});
    EXPECT_TRUE(model->home().customizingHome());

    const QList<MenuEntry> inbox = sidebar.rowMenu(SidebarSection::Kind::browse, *row(sections, QStringLiteral("Inbox")));
    EXPECT_EQ(titles(inbox), (QStringList{"Open Mail", "Open Messages", "Open Phone", "-", "Connections"}));
    // A search is set beforehand so that the check below can see the menu entry clear it as it
    // changes the page.
    model->navigation().setSearch(QStringLiteral("tile"));
    choose(inbox, QStringLiteral("Connections"));
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::connections});
    EXPECT_EQ(model->navigation().search(), QString());
    EXPECT_EQ(titles(sidebar.rowMenu(SidebarSection::Kind::footer, *row(sections, QStringLiteral("Connections")))),
              (QStringList{"Google, Microsoft and other accounts", "Privacy & Security"}));
    EXPECT_EQ(titles(sidebar.headerMenu(SidebarSection::Kind::projects)), (QStringList{"New Project\u2026", "New Folder\u2026"}));
    choose(sidebar.headerMenu(SidebarSection::Kind::apps), QStringLiteral("New Folder\u2026"));
    // The prompt takes its section from the header whose menu was used, so the new folder lands
    // among the apps.
    EXPECT_EQ(model->sidebar().folderPrompt()->section, SideSection::apps);
    choose(sidebar.headerMenu(SidebarSection::Kind::projects), QStringLiteral("New Project\u2026"));
    ASSERT_TRUE(model->projectBook().projectPrompt());
    // An unset "renaming" marks the prompt as one for a new project.
    EXPECT_FALSE(model->projectBook().projectPrompt()->renaming);
}
} // namespace QUILLORY_UNITY_ID
