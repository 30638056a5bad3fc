// The per-app menus as data for connected and unconnected apps, and what their entries do.
#include "Model/Navigation.h"
#include "QuilloryApp/Model/ProjectsFixture.h"

#include "Model/SourceStatus.h"
#include "Model/WriteBacks.h"
#include "Views/Parts/SourceMenu.h"
#include "Workspace.h"

namespace QUILLORY_UNITY_ID {

namespace {

// Writes a menu as one string, with a dash for each separator and hidden entries left out, so that
// one comparison covers titles, order and grouping.
QString lines(const QList<MenuEntry> &entries)
{
    QStringList shown;
    for (const MenuEntry &entry : entries) {
        if (entry.shown)
            shown << (entry.kind == MenuEntry::Kind::separator ? QStringLiteral("—") : entry.title);
    }
    return shown.join(QLatin1Char('|'));
}

// Runs the first shown entry with that title that has an action. A hidden entry or one without an
// action is passed over as if it were absent, and finding none fails the test instead of doing
// nothing quietly.
void choose(const QList<MenuEntry> &entries, const QString &title)
{
    for (const MenuEntry &entry : entries) {
        if (entry.shown && entry.title == title && entry.action) {
            entry.action();
            return;
        }
    }
    ADD_FAILURE() << "no entry " << title.toStdString();
}

SourceMenu::Parts parts(AppModel &model)
{
    return {.control = model.control(), .sources = model.sources(), .navigation = model.navigation(), .actions = model.actions(), .tasks = model.tasks()};
}

class SourceMenuTest : public ProjectsFixture::Test {
protected:
    RecordingWorkspace workspace;
    // Declared after the workspace it is built from, so it is also destroyed before it.
    ScopedWorkspace scopedWorkspace{workspace};
};

TEST_F(SourceMenuTest, EntriesFollowTheConnectedState)
{
    auto model = open({ItemFactory::item(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds"))});
    // The expected menus below depend on Notes being connected and Voice Memos not, so the test
    // stops if the fixture starts otherwise.
    ASSERT_TRUE(model->sources().enabled().contains(Source::notes));
    ASSERT_FALSE(model->sources().enabled().contains(Source::voicememos));

    EXPECT_EQ(lines(SourceMenu(parts(*model), Source::notes).entries()),
              QStringLiteral("Open Notes|Show in Quillory|Read again|—|Connections|Allow in System Settings|—|Switch off Notes"));
    EXPECT_EQ(lines(SourceMenuTail(model->control(), model->sources(), model->tasks(), Source::notes).entries()), QStringLiteral("Read Notes again|Switch off Notes"));
    // An unconnected app has no "Show in Quillory" and no "Read again", and its last entry
    // switches on instead of off.
    EXPECT_EQ(lines(SourceMenu(parts(*model), Source::voicememos).entries()),
              QStringLiteral("Open Voice Memos|—|Connections|Allow in System Settings|—|Switch on Voice Memos"));
    EXPECT_EQ(lines(SourceMenuTail(model->control(), model->sources(), model->tasks(), Source::voicememos).entries()), QStringLiteral("Switch on Voice Memos"));
}

TEST_F(SourceMenuTest, EntriesOpenTheAppShowPagesAndSwitchOff)
{
    auto model = open({ItemFactory::item(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds"))});
    const QList<MenuEntry> entries = SourceMenu(parts(*model), Source::notes).entries();

    choose(entries, QStringLiteral("Open Notes"));
    // The whole list is compared, so opening the app must make exactly one call.
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("open ") + bundleID(Source::notes)});

    const struct {
        QString title;
        Pane page;
    } pages[] = {{QStringLiteral("Show in Quillory"), Pane::app(Source::notes)}, {QStringLiteral("Connections"), Pane{Pane::Kind::connections}}};
    for (const auto &one : pages) {
        // Each round starts with a search typed in, since the check that choosing a page clears it
        // would otherwise pass on a search that was empty all along.
        model->navigation().setSearch(QStringLiteral("seeds"));
        choose(entries, one.title);
        EXPECT_EQ(model->navigation().selection(), one.page) << one.title.toStdString();
        EXPECT_EQ(model->navigation().search(), QString()) << one.title.toStdString();
    }

    // The switch runs as a task of the model, to its end after the menu is gone.
    choose(SourceMenuTail(model->control(), model->sources(), model->tasks(), Source::notes).entries(), QStringLiteral("Switch off Notes"));
    // The switch has not necessarily happened when the action returns, so the test waits for the
    // enabled set to change before it reads the menu again.
    EXPECT_TRUE(until([&] { return !model->sources().enabled().contains(Source::notes); }));
    EXPECT_EQ(lines(SourceMenuTail(model->control(), model->sources(), model->tasks(), Source::notes).entries()), QStringLiteral("Switch on Notes"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
