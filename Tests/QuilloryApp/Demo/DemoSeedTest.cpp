/*
 * Checks what Demo writes into an index that holds no project yet, and how an AppModel started on
 * demo data shows the result. The base fixture gives a test its own folder and a virtual clock,
 * fills an index from the demo tables and then seeds it; the tables must go in first, since
 * members and plan steps whose rows are absent are left out. The derived fixture starts a whole
 * AppModel with --demo, so the seeding is seen through the sidebar layouts, the stored prefs and
 * the plan runner. Dates are compared exactly, because the seeding and the test read the same
 * virtual clock.
 */
#include "Demo/Demo.h"

#include "Clock.h"
#include "Defaults.h"
#include "Demo/DemoNames.h"
#include "Fixtures/CapturedOutput.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Keychain.h"
#include "Model/AppModel.h"
#include "Model/PlanRunner.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "TestMain.h"

#include <QDir>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// In seconds: 6 * 86400.
constexpr double sixDays = 518400;

class DemoSeed : public ::testing::Test {
protected:
    // The folder carries the test's name, so tests do not share an index. Leftovers of an earlier
    // run are removed first, as a stored project would stop the seeding.
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = TestMain::scratch() + QStringLiteral("/demoseed-") + QString::fromLatin1(info->name());
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // A fresh demo index holding the demo tables, less the sources named.
    std::unique_ptr<Index> demoIndex(const QSet<Source> &emptied = {})
    {
        std::unique_ptr<Index> index = IndexOpener::open(folder, true).index;
        const Demo demo;
        // An emptied source is still replaced, with an empty list, so it ends up with no rows
        // whatever the index held before.
        for (Source source : SourceInfo::allCases())
            index->replace(source, emptied.contains(source) ? QList<Item>() : demo.items(source));
        return index;
    }

    // Keeps the order in which the index returns the members, so the comparisons below check order
    // as well as content.
    static QStringList memberIDs(const Index &index, const QString &project)
    {
        QStringList ids;
        for (const Member &member : index.members(project))
            ids.append(member.item);
        return ids;
    }

    // Declared before scopedClock, which refers to it: members are built in this order and
    // destroyed in reverse.
    VirtualClock clock{Date{800000000}};
    ScopedClock scopedClock{clock};
    QString folder;
};

TEST_F(DemoSeed, AFreshIndexGetsBothProjectsTheirMembersAndADraftPlan)
{
    const std::unique_ptr<Index> index = demoIndex();
    const Date seeded = clock.now();
    Demo().seedProjects(*index);

    // The projects are dated six days back, while the link member and the plan carry the time of
    // the seeding itself.
    const Date created = seeded.adding(-sixDays);
    EXPECT_EQ(index->projects(), (QList<Project>{{"project:demo-kitchen", "Kitchen", created, 1},
                                                 {"project:demo-japan", "Japan trip", created, 2}}));

    const QList<Member> kitchen = index->members("project:demo-kitchen");
    EXPECT_EQ(memberIDs(*index, "project:demo-kitchen"),
              (QStringList{"notes:demo-shelf", "stickies:demo-shelf", "reminders:demo-plugs", "calendar:demo-hardware", "safari:demo-oak",
                           "safari:demo-shelves", QStringLiteral("link:") + DemoNames::anchorsAddress}));
    // The first six members come from table rows, so their titles can be looked up in the index.
    // The seventh is a bare link with no such row and is checked apart.
    for (const Member &member : kitchen.mid(0, 6)) {
        EXPECT_EQ(member.added, created) << member.item.toStdString();
        EXPECT_EQ(member.by, QStringLiteral("You"));
        EXPECT_EQ(member.title, index->item(member.item)->title);
        // The source is the part of the id before the first colon: "notes:demo-shelf" gives
        // "notes".
        EXPECT_EQ(member.source, member.item.section(QLatin1Char(':'), 0, 0));
    }
    const Member link = kitchen.value(6);
    EXPECT_EQ(link.title, QStringLiteral("Which wall anchors hold in plaster"));
    // The id starts with "link:", yet the source is safari, so the prefix rule of the loop above
    // does not hold for links.
    EXPECT_EQ(link.source, QStringLiteral("safari"));
    EXPECT_EQ(link.added, seeded);
    EXPECT_EQ(link.by, QStringLiteral("You"));

    EXPECT_EQ(memberIDs(*index, "project:demo-japan"),
              (QStringList{"notes:demo-trip", "safari:demo-jr", "safari:demo-arashiyama", "safari:demo-ryokan", "numbers:demo-trip",
                           "textedit:demo-packing", "reminders:demo-flights", "calendar:demo-flight", "calendar:demo-kyoto"}));
    for (const Member &member : index->members("project:demo-japan"))
        EXPECT_TRUE(member.added == created && member.by == QLatin1String("You")) << member.item.toStdString();

    const QList<Plan> plans = index->plans();
    ASSERT_EQ(plans.size(), 1);
    // The number in the title is the number of steps, here the three stickies listed below.
    EXPECT_EQ(plans[0].title, QStringLiteral("Copy 3 into Notes \u25B8 From Stickies"));
    EXPECT_EQ(plans[0].state, PlanState::draft);
    EXPECT_EQ(plans[0].by, QStringLiteral("You"));
    EXPECT_EQ(plans[0].created, seeded);
    QStringList steps;
    for (const PlanStep &step : plans[0].steps)
        steps.append(step.item);
    EXPECT_EQ(steps, (QStringList{"stickies:demo-dentist", "stickies:demo-groceries", "stickies:demo-shelf"}));

    // Seeding again, later, writes nothing at all.
    clock.advance(3600);
    // The clock is now an hour on, so a link or plan written a second time would carry a new date
    // and fail the comparisons with the first result.
    Demo().seedProjects(*index);
    EXPECT_EQ(index->projects().size(), 2);
    EXPECT_EQ(index->members("project:demo-kitchen"), kitchen);
    EXPECT_EQ(index->plans(), plans);
}

TEST_F(DemoSeed, EmptiedSourcesLeaveTheirMembersOutAndThePlanWithoutSteps)
{
    const std::unique_ptr<Index> index = demoIndex({Source::stickies, Source::safari});
    Demo().seedProjects(*index);
    // Of seven members the sticky and the two safari pages go, which leaves four. The link stays
    // although its source is safari, because it does not depend on a row of the table.
    EXPECT_EQ(memberIDs(*index, "project:demo-kitchen"),
              (QStringList{"notes:demo-shelf", "reminders:demo-plugs", "calendar:demo-hardware",
                           QStringLiteral("link:") + DemoNames::anchorsAddress}));
    // Nine members less the three safari pages.
    EXPECT_EQ(memberIDs(*index, "project:demo-japan").size(), 6);
    const QList<Plan> plans = index->plans();
    ASSERT_EQ(plans.size(), 1);
    // The plan is written even with nothing to copy, and its title counts the steps it really has.
    EXPECT_EQ(plans[0].title, QStringLiteral("Copy 0 into Notes \u25B8 From Stickies"));
    EXPECT_TRUE(plans[0].steps.isEmpty());
}

TEST_F(DemoSeed, AnIndexWithAnyProjectGetsNothing)
{
    const std::unique_ptr<Index> index = demoIndex();
    // One project of the user's own is enough to stop the seeding, even though the index holds all
    // the demo rows.
    index->saveProject(Project{"project:mine", "Mine", clock.now(), 1});
    Demo().seedProjects(*index);
    EXPECT_EQ(index->projects().size(), 1);
    EXPECT_TRUE(index->members("project:demo-kitchen").isEmpty());
    EXPECT_TRUE(index->plans().isEmpty());
}

// The rows of a section as the sidebar shows them, every key shown.
QString rowsText(const SideLayout &layout, const QStringList &all, const std::function<QString(const QString &)> &name)
{
    QStringList rows;
    for (const SideLayout::Row &row : layout.rows(all, QSet<QString>(all.cbegin(), all.cend()))) {
        const QString text = row.isFolder() ? QStringLiteral("[") + layout.folder(row.key)->name + QStringLiteral("]") : name(row.key);
        // Two spaces for each level, after the " | " between rows: Kitchen inside Home reads
        // "[Home] |   Kitchen", with three spaces.
        rows.append(QString(row.depth * 2, QLatin1Char(' ')) + text);
    }
    return rows.join(QStringLiteral(" | "));
}

class DemoSidebar : public DemoSeed {
protected:
    // Starts a model on demo data. A value in storedProjects is written as the project layout
    // before the model gets the index, so the model finds it as if an earlier run had left it
    // there.
    std::unique_ptr<AppModel> start(std::optional<QString> storedProjects = std::nullopt, const QStringList &switches = {})
    {
        defaults = std::make_unique<Defaults>(folder + QStringLiteral("/defaults.plist"));
        AppModel::Environment environment;
        // The environment takes a plain pointer, so the fixture owns the Defaults and keeps it
        // after this method returns.
        environment.defaults = defaults.get();
        environment.support = folder + QStringLiteral("/support");
        environment.demoData = std::make_shared<const Demo>();
        // Captures the layout by value, so the function does not depend on this method's parameter
        // still being alive.
        environment.openIndex = [storedProjects](const QString &support, bool demo) {
            IndexOpener::Opened opened = IndexOpener::open(support, demo);
            if (storedProjects)
                opened.index->setPref(QStringLiteral("side.projects"), storedProjects);
            return opened;
        };
        return std::make_unique<AppModel>(LaunchOptions::parse(QStringList{QStringLiteral("quillory"), QStringLiteral("--demo")} + switches),
                                          environment);
    }

    static QStringList appKeys()
    {
        QStringList keys;
        for (Source source : SourceInfo::allCases())
            keys.append(rawValue(source));
        return keys;
    }

    // Must come before scopedKeychain, which is built on it.
    MemoryKeychain keychain;
    ScopedKeychain scopedKeychain{keychain};
    std::unique_ptr<Defaults> defaults;
};

TEST_F(DemoSidebar, ADemoStartPutsKitchenInHomeAndTheDocumentAppsInWork)
{
    const auto model = start();
    QStringList projects;
    QHash<QString, QString> names;
    for (const Project &project : model->projectBook().projects()) {
        projects.append(project.id);
        names.insert(project.id, project.name);
    }
    // Projects are passed with Kitchen first, yet Japan trip leads: the layout puts the loose
    // project ahead of the folder. A key without a name would show as itself.
    EXPECT_EQ(rowsText(model->sidebar().sideProjects(), projects, [&](const QString &key) { return names.value(key, key); }),
              QStringLiteral("Japan trip | [Home] |   Kitchen"));

    QStringList apps = appKeys();
    const QString shown = rowsText(model->sidebar().sideApps(), apps, [](const QString &key) { return key; });
    // Just the beginning and the end are fixed, so the sources between safari and dropbox can
    // change without touching this test.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("calendar | reminders | contacts | notes | stickies | textedit | [Work] |   pages |   "
                                                "numbers |   keynote | preview | safari | ")))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" | dropbox")));

    // Both layouts must be stored in the index, not merely held by the sidebar.
    EXPECT_EQ(model->index().pref(QStringLiteral("side.projects")), model->sidebar().sideProjects().encoded());
    EXPECT_EQ(model->index().pref(QStringLiteral("side.apps")), model->sidebar().sideApps().encoded());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/defaults.plist"))) << "a demo start writes no default";
    EXPECT_EQ(model->index().privateIDs(), QSet<QString>(Demo::privateIDs().cbegin(), Demo::privateIDs().cend()));
    EXPECT_EQ(model->planRunner().plans().size(), 1);
}

TEST_F(DemoSidebar, ALiveDemoStartSeedsQuietlyAndTracesTheUsersEditsAlone)
{
    QString printed;
    {
        CapturedOutput output(folder + QStringLiteral("/stdout.txt"));
        const auto model = start(std::nullopt, {QStringLiteral("--live")});
        // Without this check the silence expected next could also mean that nothing was seeded.
        ASSERT_FALSE(model->sidebar().sideProjects().encoded().isEmpty()) << "seeded";
        EXPECT_EQ(output.text(), QString()) << "the seeding is no edit of the user's";
        // Closing the folder hides Kitchen, so the traced line ends at [Home].
        model->sidebar().setFolderOpen(SideSection::projects, model->sidebar().sideProjects().folders.value(0).key, false);
        // Read while the capture is still in scope; the comparison waits until the block has
        // ended.
        printed = output.text();
    }
    EXPECT_EQ(printed, QStringLiteral("side.projects: Japan trip | [Home]\n"));
}

TEST_F(DemoSidebar, AStoredProjectLayoutKeepsBothSectionsUnseeded)
{
    SideLayout mine;
    mine.order = {QStringLiteral("project:demo-japan"), QStringLiteral("project:demo-kitchen")};
    const auto model = start(mine.encoded());
    EXPECT_EQ(model->sidebar().sideProjects(), mine);
    // A stored project layout alone also keeps the app section at its default, with no pref
    // written for it.
    EXPECT_EQ(model->sidebar().sideApps(), SideLayout());
    EXPECT_FALSE(model->index().pref(QStringLiteral("side.apps")));
}

TEST_F(DemoSidebar, TheAppFolderEditPutsTheDocumentAppsIntoWorkAndKeepsOnlyKnownKeys)
{
    const QStringList apps = appKeys();
    SideLayout layout;
    Demo::seedAppFolders(layout, apps);
    // Pruning a copy against the known apps must change nothing, which shows that the edit added
    // no key from outside that list.
    SideLayout again = layout;
    again.prune(apps);
    EXPECT_EQ(again, layout);
    ASSERT_EQ(layout.folders.size(), 1);
    EXPECT_EQ(layout.folders[0].name, QStringLiteral("Work"));
    EXPECT_TRUE(layout.folders[0].key.startsWith(QStringLiteral("folder:")));
    for (const char *app : {"pages", "numbers", "keynote"})
        EXPECT_EQ(layout.home(QLatin1String(app)), layout.folders[0].key) << app;
    // Preview stays loose, so it has no home folder.
    EXPECT_FALSE(layout.home(QStringLiteral("preview")));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
