// The sidebar list offscreen: its tree, its drops, its selection and the folder prompt.
#include "Model/DisplayTime.h"
#include "Model/Navigation.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "QuilloryApp/Support/ItemModels.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/DropProvider.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/ItemDrag.h"
#include "Views/Sidebar/FolderPrompts.h"
#include "Views/Sidebar/SidebarView.h"
#include "Workspace.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Shows the real sidebar view over the demo run and drives it with clicks, drags and drops, then
// compares the tree, the layout and the model. Each test calls start() first, because the model
// and the view don't exist until then. A drop or click changes the model's layout at once, while
// the tree catches up when the event loop runs. Tests therefore read rows() straight away, and
// call spin() before they look at changed rows in the tree.
class SidebarViewTest : public ModelFixture::Test {
protected:
    // The demo run: its projects, apps and seeded folders.
    void start()
    {
        model = make({QStringLiteral("--demo")});
        spin();
        sidebar = std::make_unique<SidebarView>(ModelParts::sidebar(*model));
        // The tree read again after a move, a fold or a new project must signal what changed truly.
        ASSERT_EQ(ItemModels::watch(*sidebar), 1);
        // The view needs a size and has to be on show before visualRect() gives places that a
        // click can hit.
        sidebar->resize(SidebarView::ideal, 900);
        sidebar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
    }

    // The section's rows as the layout shows them: folders in brackets, projects by name.
    QString rows(SideSection section) const
    {
        QStringList shown;
        for (const SideLayout::Row &row : model->sidebar().sideRows(section)) {
            // The key is the fallback label. App rows have no project behind them, so they print
            // as keys such as "safari", while projects print by name.
            QString label = row.key;
            if (row.isFolder())
                label = QLatin1Char('[') + model->sidebar().sideLayout(section).folder(row.key)->name + QLatin1Char(']');
            else if (const std::optional<Project> project = model->projectBook().project(row.key))
                label = project->name;
            // Depth becomes two spaces per level, so a project inside a folder reads "[Home] |
            // Kitchen": one space from the separator and two for its level.
            shown.append(QString(row.depth * 2, QLatin1Char(' ')) + label);
        }
        return shown.join(QStringLiteral(" | "));
    }

    // Looks the section up by kind, as its position depends on which sections are present. If
    // there is none, the result is an invalid index, which Qt models take to mean the root.
    QModelIndex sectionIndex(SidebarSection::Kind kind) const
    {
        SidebarTree &tree = sidebar->tree();
        for (int at = 0; at < tree.rowCount(); ++at) {
            if (tree.section(tree.index(at, 0))->kind == kind)
                return tree.index(at, 0);
        }
        return {};
    }

    // The row of the section with that label.
    QModelIndex rowIndex(SidebarSection::Kind kind, const QString &label) const
    {
        SidebarTree &tree = sidebar->tree();
        const QModelIndex section = sectionIndex(kind);
        for (int at = 0; at < tree.rowCount(section); ++at) {
            const QModelIndex index = tree.index(at, 0, section);
            // The null check passes over lines in a section that have no SidebarRow behind them.
            if (tree.row(index) && tree.row(index)->label == label)
                return index;
        }
        ADD_FAILURE() << "no row " << label.toStdString();
        return {};
    }

    // A drag of the row dropped through the tree's own drop handling: at a gap of its section,
    // or onto a row; the sidebar shows the model's last change first, as it has by the time a
    // person drags again.
    bool dropAtGap(SidebarSection::Kind kind, const QString &label, int gap)
    {
        spin();
        // The index is looked up after spin(), since one taken earlier may no longer point at the
        // same row. mimeData() hands over a new object, which the caller has to delete.
        std::unique_ptr<QMimeData> data(sidebar->tree().mimeData({rowIndex(kind, label)}));
        // With the section as parent, the row number is the gap to drop into: 0 is above the first
        // row, and the row count is below the last.
        return sidebar->tree().dropMimeData(data.get(), Qt::MoveAction, gap, 0, sectionIndex(kind));
    }
    bool dropOnto(SidebarSection::Kind kind, const QString &label, const QString &onto)
    {
        spin();
        std::unique_ptr<QMimeData> data(sidebar->tree().mimeData({rowIndex(kind, label)}));
        // Row -1 with an item as parent is how Qt expresses a drop onto that item instead of
        // between two.
        return sidebar->tree().dropMimeData(data.get(), Qt::MoveAction, -1, 0, rowIndex(kind, onto));
    }

    std::unique_ptr<AppModel> model;
    // Declared after the model so that it is destroyed first; the view is built on parts of the
    // model.
    std::unique_ptr<SidebarView> sidebar;
};

} // namespace

TEST_F(SidebarViewTest, EachSectionIsATopRowHoldingItsLayoutRowsInOrder)
{
    start();
    SidebarTree &tree = sidebar->tree();
    // Fatal, because the lines below read the sections at positions 2 and 3.
    ASSERT_GE(tree.rowCount(), 4);
    EXPECT_EQ(tree.section(tree.index(2, 0))->kind, SidebarSection::Kind::projects);
    EXPECT_EQ(tree.section(tree.index(3, 0))->kind, SidebarSection::Kind::apps);
    for (const SideSection section : {SideSection::projects, SideSection::apps}) {
        const QModelIndex parent = tree.index(section == SideSection::projects ? 2 : 3, 0);
        const QList<SideLayout::Row> layoutRows = model->sidebar().sideRows(section);
        // At least as many, not exactly as many: a section can hold more than its layout rows,
        // such as the line for a new project.
        ASSERT_GE(tree.rowCount(parent), layoutRows.size());
        for (int at = 0; at < layoutRows.size(); ++at) {
            // The tree has just two levels. Rows inside folders are siblings of their folder under
            // the section, and the nesting is carried in the row's depth, so position in the
            // layout and position in the tree agree.
            const SidebarRow *row = tree.row(tree.index(at, 0, parent));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->key, layoutRows[at].key);
            EXPECT_EQ(row->depth, layoutRows[at].depth);
            EXPECT_TRUE(tree.flags(tree.index(at, 0, parent)) & Qt::ItemIsDragEnabled);
        }
    }
    // The demo run has three project rows at positions 0 to 2, so the line for a new project
    // stands at position 3, right after them.
    EXPECT_TRUE(tree.isNewProjectLine(tree.index(int(model->sidebar().sideRows(SideSection::projects).size()), 0, tree.index(2, 0))));
    EXPECT_EQ(rows(SideSection::projects), QStringLiteral("Japan trip | [Home] |   Kitchen"));
}

TEST_F(SidebarViewTest, DropsAtAGapOrOntoARowMoveTheRowThere)
{
    start();
    const auto projects = SidebarSection::Kind::projects;
    ASSERT_EQ(rows(SideSection::projects), QStringLiteral("Japan trip | [Home] |   Kitchen"));
    // Gap 0 lies above every folder, so Kitchen leaves Home for the top level, and Home stays
    // behind empty.
    EXPECT_TRUE(dropAtGap(projects, QStringLiteral("Kitchen"), 0));
    EXPECT_EQ(rows(SideSection::projects), QStringLiteral("Kitchen | Japan trip | [Home]"));
    // Gaps are counted with the dragged row still in place: Kitchen, Japan trip, Home, then gap 3.
    // That gap lies right below the open, empty Home, so the row goes into the folder and not
    // after it.
    EXPECT_TRUE(dropAtGap(projects, QStringLiteral("Japan trip"), 3));
    EXPECT_EQ(rows(SideSection::projects), QStringLiteral("Kitchen | [Home] |   Japan trip"));
    // A drop onto a folder puts the row first inside it, ahead of Japan trip.
    EXPECT_TRUE(dropOnto(projects, QStringLiteral("Kitchen"), QStringLiteral("Home")));
    EXPECT_EQ(rows(SideSection::projects), QStringLiteral("[Home] |   Kitchen |   Japan trip"));
    // The moves are stored as well as shown: the saved preference equals the layout in memory
    // after the last drop.
    EXPECT_EQ(model->index().pref(QStringLiteral("side.projects")), model->sidebar().sideProjects().encoded());

    // A row of one section goes nowhere in another.
    const auto apps = SidebarSection::Kind::apps;
    std::unique_ptr<QMimeData> data(sidebar->tree().mimeData({rowIndex(projects, QStringLiteral("Kitchen"))}));
    // The same gap 0 takes a row of the apps section just below, so it is the drag's own section
    // that decides here.
    EXPECT_FALSE(sidebar->tree().canDropMimeData(data.get(), Qt::MoveAction, 0, 0, sectionIndex(apps)));
    EXPECT_TRUE(dropAtGap(apps, QStringLiteral("Safari"), 0));
    EXPECT_TRUE(rows(SideSection::apps).startsWith(QStringLiteral("safari | calendar | "))) << rows(SideSection::apps).toStdString();
    // A folder is dragged with what it holds: pages and numbers come along at depth 1.
    EXPECT_TRUE(dropAtGap(apps, QStringLiteral("Work"), 0));
    EXPECT_TRUE(rows(SideSection::apps).startsWith(QStringLiteral("[Work] |   pages |   numbers | safari | "))) << rows(SideSection::apps).toStdString();
    // Added straight to the model, so the tree doesn't list it yet; the spin() inside dropOnto()
    // makes the row available to drag.
    model->sidebar().editSide(SideSection::apps, [](SideLayout &layout, const QStringList &all) { layout.addFolder(QStringLiteral("Clients"), std::nullopt, all); });
    EXPECT_TRUE(dropOnto(apps, QStringLiteral("Clients"), QStringLiteral("Work")));
    EXPECT_TRUE(dropOnto(apps, QStringLiteral("Safari"), QStringLiteral("Clients")));
    // Clients went in as the first entry of Work, and safari into Clients at depth 2, hence four
    // spaces of indent after the separator's one.
    EXPECT_TRUE(rows(SideSection::apps).startsWith(QStringLiteral("[Work] |   [Clients] |     safari |   pages |   numbers | calendar")))
        << rows(SideSection::apps).toStdString();
}

TEST_F(SidebarViewTest, TheHighlightFollowsThePageBothWays)
{
    start();
    const QModelIndex today = rowIndex(SidebarSection::Kind::pages, QStringLiteral("Today"));
    // Mouse events of a Qt item view go to its viewport, and visualRect() is in the viewport's
    // coordinates.
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualRect(today).center());
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::today});
    model->navigation().setSelection(Pane::app(Source::notes));
    // The other direction, from model to view. No spin() stands between, so the highlight has to
    // move while the selection is being set.
    EXPECT_EQ(sidebar->currentIndex(), rowIndex(SidebarSection::Kind::apps, QStringLiteral("Notes")));
    // Qt keeps the current index and the selection apart, and the row is drawn as selected by the
    // latter, so both are checked.
    EXPECT_TRUE(sidebar->selectionModel()->isSelected(sidebar->currentIndex()));
    model->navigation().setSelection(Pane{Pane::Kind::plans});
    EXPECT_EQ(sidebar->tree().row(sidebar->currentIndex())->label, QStringLiteral("Plans"));
}

TEST_F(SidebarViewTest, AWriteRedrawsOnlyTheRowWhoseBadgeItChanged)
{
    start();
    const QModelIndex today = rowIndex(SidebarSection::Kind::pages, QStringLiteral("Today"));
    // Copied by value, because the row it comes from is about to be updated.
    const std::optional<QString> badge = sidebar->tree().row(today)->badge;
    // The spies start after start(), so signals from the first filling of the tree aren't counted.
    QSignalSpy changed(&sidebar->tree(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&sidebar->tree(), &QAbstractItemModel::modelReset);

    const Item added = reminder(QStringLiteral("sidebar"), model->time().now().adding(600));
    model->index().upsert(added);
    // The reminder is written before the change is announced, so whatever reads the index again on
    // this signal finds it. The change names the source and the one id that was touched.
    model->bumpRevision(ContentChange::of(ContentChange::Kind::write, Source::reminders, {added.id}));
    spin();
    ASSERT_NE(sidebar->tree().row(today)->badge, badge) << "Today counts the new reminder";
    // A reset would also have made the index held in "today" invalid, along with the view's
    // selection.
    EXPECT_EQ(reset.size(), 0);
    ASSERT_EQ(changed.size(), 1) << "only the row that reads otherwise";
    // The signal's first two arguments are the top left and bottom right of the changed range.
    // Both being the same index means a range of one row.
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), today);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), today);
}

TEST_F(SidebarViewTest, AFolderChevronClosesAndOpensTheFolder)
{
    start();
    const QModelIndex home = rowIndex(SidebarSection::Kind::projects, QStringLiteral("Home"));
    // The chevron's place is worked out from the row's rectangle, so the click lands on the
    // chevron and not on the label.
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, SidebarView::chevronRect(sidebar->visualRect(home)).center());
    // Rows inside a closed folder aren't listed, so Kitchen disappears from the rows though it
    // still belongs to Home.
    EXPECT_EQ(rows(SideSection::projects), QStringLiteral("Japan trip | [Home]"));
    spin();
    // The row is looked up again, since the tree has been updated after the fold. Angle 0 is the
    // closed state.
    EXPECT_EQ(sidebar->tree().row(rowIndex(SidebarSection::Kind::projects, QStringLiteral("Home")))->chevronAngle(), 0);
    EXPECT_EQ(model->navigation().selection(), Pane{}) << "a folder is no page";
}

TEST_F(SidebarViewTest, APersonDroppedOnAProjectJoinsItOnceTheDropIsRead)
{
    start();
    const QModelIndex kitchen = rowIndex(SidebarSection::Kind::projects, QStringLiteral("Kitchen"));
    const QModelIndex person = sidebar->tree().index(0, 0, sectionIndex(SidebarSection::Kind::people));
    ASSERT_TRUE(person.isValid());
    // Taken before the drop, to be compared with the project's members once the drop has been
    // read.
    const QString contact = sidebar->tree().row(person)->key;
    std::unique_ptr<QMimeData> data(sidebar->tree().mimeData({person}));
    ASSERT_TRUE(data->hasFormat(DropProvider::itemType));
    // True says that the drop was accepted. The person becomes a member later, which is why the
    // index is polled below.
    EXPECT_TRUE(sidebar->tree().dropMimeData(data.get(), Qt::CopyAction, -1, 0, kitchen));
    EXPECT_TRUE(until([&] {
        for (const Member &member : model->index().members(QStringLiteral("project:demo-kitchen"))) {
            if (member.item == contact)
                return true;
        }
        return false;
    }));

    // Only a drag a project takes lights it.
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://example.com/tiles"))});
    const QPoint over = sidebar->visualRect(kitchen).center();
    // Drag events are sent by hand in the order Qt delivers them, enter and then move, at the
    // middle of the Kitchen row. The target lit is the project's key, and leaving clears it again.
    QDragEnterEvent enter(over, Qt::CopyAction, &link, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &enter);
    QDragMoveEvent move(over, Qt::CopyAction, &link, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &move);
    EXPECT_EQ(sidebar->targeted(), QStringLiteral("project:demo-kitchen"));
    QDragLeaveEvent leave;
    QApplication::sendEvent(sidebar->viewport(), &leave);
    EXPECT_EQ(sidebar->targeted(), std::nullopt);

    // An image alone is nothing a project takes.
    QMimeData image;
    // A small image with no link or text beside it, so there is nothing else in the drag that the
    // project could take.
    image.setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_FALSE(sidebar->tree().canDropMimeData(&image, Qt::CopyAction, -1, 0, kitchen));
    // Asked both ways, because a drop can be handed over without canDropMimeData() having been
    // called before it.
    EXPECT_FALSE(sidebar->tree().dropMimeData(&image, Qt::CopyAction, -1, 0, kitchen));
    QDragEnterEvent enterImage(over, Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &enterImage);
    QDragMoveEvent moveImage(over, Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &moveImage);
    // The same point and the same events lit the row for the link, so the difference lies in what
    // is dragged.
    EXPECT_EQ(sidebar->targeted(), std::nullopt);
}

TEST_F(SidebarViewTest, TheFolderPromptNamesRenamesAndClearsItself)
{
    start();
    FolderPrompts prompts(model->sidebar());
    // The key is kept, not the name, so the folder can still be found after it has been renamed.
    const QString work = model->sidebar().sideApps().folders.first().key;

    FolderPrompt rename;
    rename.section = SideSection::apps;
    rename.renaming = work;
    model->sidebar().setFolderPrompt(rename);
    // The dialog follows the model's prompt directly: setting one opens it, with no spin() in
    // between.
    EXPECT_TRUE(prompts.isVisible());
    EXPECT_EQ(prompts.windowTitle(), QStringLiteral("Rename folder"));
    EXPECT_EQ(prompts.field()->text(), QStringLiteral("Work")) << "the old name to edit";
    EXPECT_EQ(prompts.commitButton()->text(), QStringLiteral("Rename"));
    EXPECT_TRUE(prompts.messageLabel()->isHidden());
    prompts.field()->setText(QStringLiteral(" \n "));
    // A name of nothing but blanks and line breaks counts as empty, so it can't be committed.
    EXPECT_FALSE(prompts.commitButton()->isEnabled());
    prompts.field()->setText(QStringLiteral("  Office \n"));
    prompts.commitButton()->click();
    // Blanks and line breaks around the name are dropped: "  Office \n" is stored as "Office".
    EXPECT_EQ(model->sidebar().sideApps().folder(work)->name, QStringLiteral("Office"));
    // Committing clears the prompt in the model, and the dialog closes with it.
    EXPECT_FALSE(model->sidebar().folderPrompt());
    EXPECT_FALSE(prompts.isVisible());

    // A new folder in the place of a row, holding it.
    FolderPrompt create;
    create.section = SideSection::apps;
    create.inside = work;
    create.moving = QStringLiteral("numbers");
    model->sidebar().setFolderPrompt(create);
    EXPECT_EQ(prompts.windowTitle(), QStringLiteral("New folder"));
    // The field last held "  Office \n"; text left from one prompt must not turn up in the next.
    EXPECT_EQ(prompts.field()->text(), QString()) << "refilled for the new prompt";
    EXPECT_EQ(prompts.commitButton()->text(), QStringLiteral("Create"));
    EXPECT_EQ(prompts.messageLabel()->text(), QStringLiteral("It only groups apps in the sidebar. They stay connected as they are."));
    prompts.field()->setText(QStringLiteral("Sums"));
    prompts.commitButton()->click();
    const std::optional<QString> sums = model->sidebar().sideApps().home(QStringLiteral("numbers"));
    ASSERT_TRUE(sums);
    EXPECT_EQ(model->sidebar().sideApps().folder(*sums)->name, QStringLiteral("Sums"));
    // Two links make the nesting: numbers has the new folder as its home, and the new folder has
    // the former Work. home() answers for folders as well as for rows.
    EXPECT_EQ(model->sidebar().sideApps().home(*sums), work);

    // Cancel clears the prompt; the projects message stands for projects.
    FolderPrompt projects;
    // Left at its defaults, a prompt is for a new folder among the projects, as the message shows.
    model->sidebar().setFolderPrompt(projects);
    EXPECT_EQ(prompts.messageLabel()->text(), QStringLiteral("It only groups projects in the sidebar. Nothing in them changes."));
    prompts.cancelButton()->click();
    EXPECT_FALSE(model->sidebar().folderPrompt());
}
} // namespace QUILLORY_UNITY_ID
