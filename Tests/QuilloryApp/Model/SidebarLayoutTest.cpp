/*
 * Checks how the sidebar's two layouts, one for projects and one for apps, are edited, stored,
 * shown and printed. A test usually writes projects and encoded layouts into the index with
 * store() first and only then opens a model with make() or demo(), because the model takes its
 * layouts from there. It then edits through the sidebar and compares the layout held in memory,
 * the text stored under "side.projects" or "side.apps", and the number of change signals.
 * everyRow() flattens a layout into one line of text, so expected results can be read as rows.
 */
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "Fixtures/CapturedOutput.h"
#include "Model/DemoData.h"
#include "Model/SourceStatus.h"

#include <QSignalSpy>

#include <cstdio>

namespace QUILLORY_UNITY_ID {

namespace {

const QString folderF = QStringLiteral("folder:F");
// These keys must match the IDs that store() builds by putting the project names in lower case.
const QString a = QStringLiteral("project:a");
const QString b = QStringLiteral("project:b");
const QString c = QStringLiteral("project:c");
const QString d = QStringLiteral("project:d");

// The order matters: the list is compared with the model's own list of app keys, and it also
// serves as the full key list when a layout is built by hand.
const QStringList sourceKeys{"calendar", "reminders", "contacts", "notes",    "stickies",   "textedit",    "pages",    "numbers",
                             "keynote",  "preview",   "safari",   "messages", "mail",       "calls",       "photos",   "books",
                             "voicememos", "podcasts", "freeform", "icloud",  "finder",     "chrome",      "edge",     "firefox",
                             "word",     "excel",     "powerpoint", "googledrive", "onedrive", "dropbox"};

// A demo world of one document and one event, with nothing seeded into the sidebar.
class SmallDemo final : public DemoData {
public:
    // Sources other than these two come back empty, which is what makes their apps count as empty
    // in the sidebar.
    QList<Item> items(Source source) const override
    {
        if (source == Source::pages)
            return {ItemFactory::item(Source::pages, QStringLiteral("plan"), QStringLiteral("Plan"))};
        if (source == Source::calendar)
            return {ModelFixture::event(QStringLiteral("standup"), Date{800000000})};
        return {};
    }
};

// The rows of a layout with every key shown, folders in brackets, projects by name.
QString everyRow(const SideLayout &layout, const QStringList &all, const AppModel &model)
{
    // Passing every key as visible brings private projects into the text as well. A closed folder
    // still hides the rows inside it.
    QStringList rows;
    for (const SideLayout::Row &row : layout.rows(all, QSet<QString>(all.cbegin(), all.cend()))) {
        // Finds nothing for a folder or an app. A folder is labelled from the layout, and an app
        // falls back to its raw key.
        const std::optional<Project> project = model.projectBook().project(row.key);
        const QString label = row.isFolder() ? QStringLiteral("[") + layout.folder(row.key)->name + QStringLiteral("]")
                                             : (project ? project->name : row.key);
        // Two blanks per level. With the separator, a row inside a folder reads "|   C", with
        // three blanks after the bar.
        rows.append(QString(row.depth * 2, QLatin1Char(' ')) + label);
    }
    return rows.join(QStringLiteral(" | "));
}

// Adds a known four-project layout and the means to store it before a model starts. Tests that
// loop over cases wipe the folder and store again, so that each case gets a new index.
class SidebarLayout : public ModelFixture::Test {
protected:
    // Projects A, B, C, D, and as stored: A, the open folder F holding C, B, D.
    static SideLayout fourProjects()
    {
        SideLayout layout;
        layout.folders = {{folderF, QStringLiteral("F"), true}};
        // The order is one flat list that holds folders and projects alike. Nesting comes only
        // from parent, so B and D, which have no entry there, stand at the top level although they
        // follow the folder's row.
        layout.order = {a, folderF, c, b, d};
        layout.parent = {{c, folderF}};
        return layout;
    }

    // Writes the projects and the stored layouts into the index before the model opens it.
    void store(const std::optional<SideLayout> &projects, const std::optional<SideLayout> &apps = std::nullopt,
               const QSet<QString> &privateIDs = {})
    {
        // Lives only until the end of this function, so it is gone again before the model opens
        // the same path.
        Index index(indexPath(), std::nullopt);
        qint64 sort = 0;
        // Sort values run from 1 to 4, which fixes the order A, B, C, D. The name "A" gives the ID
        // "project:a".
        for (const char *name : {"A", "B", "C", "D"})
            index.saveProject(Project{QStringLiteral("project:") + QString::fromLatin1(name).toLower(), QString::fromLatin1(name),
                                      Date{700000000}, ++sort});
        // Without a layout the preference isn't written at all, which is different from storing an
        // empty layout.
        if (projects)
            index.setPref(QStringLiteral("side.projects"), projects->encoded());
        if (apps)
            index.setPref(QStringLiteral("side.apps"), apps->encoded());
        for (const QString &id : privateIDs)
            index.setPrivate(id, true);
    }

    // A demo run over the small demo world.
    std::unique_ptr<AppModel> demo(const QStringList &arguments)
    {
        // Starts from the fixture's environment and swaps only the demo data and the lookup, which
        // answers yes to any name.
        AppModel::Environment environment = this->environment();
        environment.demoData = std::make_shared<const SmallDemo>();
        environment.locate = [](const QString &) { return true; };
        auto model = std::make_unique<AppModel>(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + arguments), environment);
        spin();
        return model;
    }

    QString projectRows(const AppModel &model) const
    {
        // Uses all held keys rather than the visible ones, so a locked private project still shows
        // its place in the text.
        return everyRow(model.sidebar().sideProjects(), model.sidebar().sideAll(SideSection::projects), model);
    }

    QString outputPath() const { return folder + QStringLiteral("/stdout.txt"); }
};

// Each edit leaves a layout equal to the one held, and this must stop the signal, the write and
// the print alike. The run is a live demo because that is the kind that prints, so empty output
// means something here.
TEST_F(SidebarLayout, AnEditThatChangesNothingNotifiesWritesAndPrintsNothing)
{
    SideLayout apps;
    const QStringList all = sourceKeys;
    const QString work = apps.addFolder(QStringLiteral("Work"), std::nullopt, all);
    apps.put(QStringLiteral("pages"), work, std::nullopt, all);
    const QString inner = apps.addFolder(QStringLiteral("Inner"), work, all);
    store(std::nullopt, apps);
    const auto model = demo({QStringLiteral("--demo"), QStringLiteral("--live")});
    // Makes sure the stored layout was taken over unchanged. Otherwise the first edit could differ
    // for a reason of its own.
    ASSERT_EQ(model->sidebar().sideApps(), apps);

    // The folder is already open, a name of blanks is refused, and a folder can't go into its own
    // subfolder. The last edit does change the layout it is given, but "slack" is no source key
    // and is dropped again before the comparison.
    const QList<std::pair<const char *, SideLayouts::SideEdit>> edits{
        {"no edit", [](SideLayout &, const QStringList &) {}},
        {"open an open folder", [&](SideLayout &layout, const QStringList &) { layout.setOpen(work, true); }},
        {"open no folder", [&](SideLayout &layout, const QStringList &) { layout.setOpen(QStringLiteral("folder:none"), false); }},
        {"rename to blanks", [&](SideLayout &layout, const QStringList &) { layout.rename(work, QStringLiteral(" \n ")); }},
        {"folder into its own subfolder", [&](SideLayout &layout, const QStringList &keys) { layout.put(work, inner, std::nullopt, keys); }},
        {"a key that is no source", [&](SideLayout &layout, const QStringList &) { layout.order.append(QStringLiteral("slack")); }},
    };
    QSignalSpy appsSpy(&model->sidebar(), &SideLayouts::sideAppsChanged);
    QSignalSpy projectsSpy(&model->sidebar(), &SideLayouts::sideProjectsChanged);
    // Overwritten by any write, so an unchanged text is no proof: drop it and look for none.
    model->index().setPref(QStringLiteral("side.apps"), std::nullopt);
    QString printed;
    {
        CapturedOutput output(outputPath());
        for (const auto &[name, edit] : edits)
            model->sidebar().editSide(SideSection::apps, edit);
        // The same holds for the two calls that wrap an edit: an unknown folder and an empty list
        // of rows change nothing.
        model->sidebar().setFolderOpen(SideSection::apps, QStringLiteral("folder:none"), false);
        model->sidebar().moveSide(SideSection::apps, {}, 0);
        // Read inside the block, while the output is still being captured.
        printed = output.text();
    }
    EXPECT_EQ(appsSpy.count(), 0);
    EXPECT_EQ(projectsSpy.count(), 0);
    EXPECT_EQ(model->sidebar().sideApps(), apps);
    EXPECT_FALSE(model->index().pref(QStringLiteral("side.apps")));
    EXPECT_EQ(printed, QString());
}

TEST_F(SidebarLayout, AnyEditStoresTheLayoutWithoutTheKeysOfDeletedProjects)
{
    // The extra key stands in both the order and the parent map, so cleaning up has to reach both.
    SideLayout stale = fourProjects();
    stale.order.prepend(QStringLiteral("project:gone"));
    stale.parent.insert(QStringLiteral("project:gone"), folderF);
    store(stale);
    const auto model = make();
    // Loading keeps the dead key. It is removed only when an edit is made.
    ASSERT_EQ(model->sidebar().sideProjects(), stale);

    QSignalSpy spy(&model->sidebar(), &SideLayouts::sideProjectsChanged);
    // The edit itself does nothing, yet it counts as a change because removing the dead key makes
    // the result differ from the layout held. That is why one signal is expected here.
    model->sidebar().editSide(SideSection::projects, [](SideLayout &, const QStringList &) {});
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(model->sidebar().sideProjects(), fourProjects());
    EXPECT_EQ(model->index().pref(QStringLiteral("side.projects")), fourProjects().encoded());
}

// Edits both layouts in one model, destroys it, and compares what a second model reads from the
// same index.
TEST_F(SidebarLayout, StoredLayoutsReadBackAsTheModelHeldThem)
{
    store(fourProjects());
    SideLayout projects;
    SideLayout apps;
    {
        // The block ends this model's life before the next one is made, so the layouts can reach
        // the second one only through the index.
        const auto model = make();
        model->sidebar().editSide(SideSection::projects, [](SideLayout &layout, const QStringList &all) {
            // The accented letter and the quotation marks test that the encoding keeps such names
            // intact.
            const QString inner = layout.addFolder(QStringLiteral("Inner \u00e9 \"quoted\""), folderF, all);
            layout.put(a, inner, std::nullopt, all);
            layout.setOpen(inner, false);
        });
        model->sidebar().editSide(SideSection::apps, [](SideLayout &layout, const QStringList &all) {
            const QString work = layout.addFolder(QStringLiteral("Work"), std::nullopt, all);
            layout.put(QStringLiteral("keynote"), work, std::nullopt, all);
        });
        projects = model->sidebar().sideProjects();
        apps = model->sidebar().sideApps();
        EXPECT_EQ(model->index().pref(QStringLiteral("side.apps")), apps.encoded());
    }
    const auto again = make();
    // Inner was added to F after C, so it comes below it. A has moved into Inner and is missing
    // from the text because Inner is closed.
    EXPECT_EQ(everyRow(projects, {a, b, c, d}, *again), QStringLiteral("[F] |   C |   [Inner \u00e9 \"quoted\"] | B | D"));
    EXPECT_EQ(again->sidebar().sideProjects(), projects);
    EXPECT_EQ(again->sidebar().sideApps(), apps);
    EXPECT_EQ(again->sidebar().sideLayout(SideSection::projects), projects);
    EXPECT_EQ(again->sidebar().sideLayout(SideSection::apps), apps);
}

TEST_F(SidebarLayout, EverySourceAndProjectMayBeHeldButOnlyListedOnesShow)
{
    // B is marked private while the gate is still locked, so it is held but not shown.
    store(fourProjects(), std::nullopt, {b});
    const auto model = demo({QStringLiteral("--demo")});
    EXPECT_EQ(model->sidebar().sideAll(SideSection::apps), sourceKeys);
    // The demo world holds a document and an event; the other apps are hidden as empty.
    EXPECT_EQ(model->sidebar().sideVisible(SideSection::apps), (QSet<QString>{"calendar", "pages"}));
    // With hiding switched off, having no items is no longer a reason to leave an app out, so all
    // source keys become visible.
    model->sources().setHideEmptyApps(false);
    EXPECT_EQ(model->sidebar().sideVisible(SideSection::apps), QSet<QString>(sourceKeys.cbegin(), sourceKeys.cend()));

    // Private projects are held, in the model's order, but show only while unlocked.
    EXPECT_EQ(model->sidebar().sideAll(SideSection::projects), (QStringList{a, b, c, d}));
    EXPECT_EQ(model->sidebar().sideVisible(SideSection::projects), (QSet<QString>{a, c, d}));
    // An end time ahead of the clock's present unlocks the gate. The next call already includes B,
    // with no reload in between.
    model->privacy().setUnlockedUntil(Clock::current().now().adding(60));
    EXPECT_EQ(model->sidebar().sideVisible(SideSection::projects), (QSet<QString>{a, b, c, d}));
}

TEST_F(SidebarLayout, AMoveTakesTheRowAtTheLowestPositionToTheDropPosition)
{
    struct Case {
        const char *name;
        // Row positions as shown before the move. From {3, 0} only 0 is used, so A moves and B
        // stays. Positions outside the rows, such as 5 or -1, move nothing.
        QList<qsizetype> from;
        // A gap between rows, counted before the row is taken out. B stands at 3, so gap 4 is just
        // below it and changes nothing. Gap 2 lies right under the open folder's row, so A dropped
        // there becomes the folder's first row, above C.
        qsizetype to;
        // The rows after the move, every project shown; empty when nothing may be stored.
        QString after;
    };
    // Shown before each move: A | [F] |   C | B | D
    const QList<Case> cases{
        {"no rows", {}, 0, {}},
        {"past the rows", {5}, 0, {}},
        {"far past the rows", {9}, 0, {}},
        {"negative", {-1}, 0, {}},
        {"several rows: only the lowest moves", {3, 0}, 5, "[F] |   C | B | D | A"},
        {"to the top", {4}, 0, "D | A | [F] |   C | B"},
        {"below an open folder: inside, before its first row", {0}, 2, "[F] |   A |   C | B | D"},
        {"just below an open folder", {3}, 2, "A | [F] |   B |   C | D"},
        {"a folder takes its rows along", {1}, 5, "A | B | D | [F] |   C"},
        {"out of a folder before a top row", {2}, 0, "C | A | [F] | B | D"},
        {"where it stands", {3}, 4, {}},
        {"a folder just below its own rows", {1}, 3, {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Each case needs the untouched layout, so the index of the previous one is removed before
        // the projects are stored again.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        store(fourProjects());
        const auto model = make();
        // The positions in the table count these five rows. If the start differed, they would
        // point at other rows.
        ASSERT_EQ(projectRows(*model), QStringLiteral("A | [F] |   C | B | D"));
        QSignalSpy spy(&model->sidebar(), &SideLayouts::sideProjectsChanged);
        model->sidebar().moveSide(SideSection::projects, test.from, test.to);
        if (test.after.isEmpty()) {
            EXPECT_EQ(spy.count(), 0);
            EXPECT_EQ(model->sidebar().sideProjects(), fourProjects());
            // The stored text must still be the one written before the model started.
            EXPECT_EQ(model->index().pref(QStringLiteral("side.projects")), fourProjects().encoded());
        } else {
            EXPECT_EQ(spy.count(), 1);
            EXPECT_EQ(projectRows(*model), test.after);
            EXPECT_EQ(model->index().pref(QStringLiteral("side.projects")), model->sidebar().sideProjects().encoded());
        }
    }
}

TEST_F(SidebarLayout, AHiddenPrivateProjectKeepsItsPlaceAndPositionsCountShownRows)
{
    store(fourProjects(), std::nullopt, {b});
    const auto model = make();
    // The shown rows are A, the folder, C and D at positions 0 to 3. With B counted, D would be at
    // 4 and position 3 would move B instead.
    ASSERT_EQ(model->sidebar().sideRows(SideSection::projects).size(), 4);
    // D is the fourth row shown: B, hidden, counts for nothing.
    model->sidebar().moveSide(SideSection::projects, {3}, 0);
    // This text includes the hidden B. It still follows the folder, so a move among shown rows
    // leaves hidden ones in their order.
    EXPECT_EQ(projectRows(*model), QStringLiteral("D | A | [F] |   C | B"));
}

TEST_F(SidebarLayout, ClosingAFolderHidesItsRowsAndIsStored)
{
    store(fourProjects());
    const auto model = make();
    QSignalSpy spy(&model->sidebar(), &SideLayouts::sideProjectsChanged);

    model->sidebar().setFolderOpen(SideSection::projects, folderF, false);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(model->sidebar().sideProjects().folder(folderF)->open);
    // C is gone from the rows, while B and D stay because they belong to the top level and not to
    // the folder.
    EXPECT_EQ(model->sidebar().sideRows(SideSection::projects),
              (QList<SideLayout::Row>{{a, 0}, {folderF, 0}, {b, 0}, {d, 0}}));
    EXPECT_EQ(model->index().pref(QStringLiteral("side.projects")), model->sidebar().sideProjects().encoded());

    // Closing a closed folder or opening an unknown one gives no further signal.
    model->sidebar().setFolderOpen(SideSection::projects, folderF, false);
    model->sidebar().setFolderOpen(SideSection::projects, QStringLiteral("folder:none"), true);
    EXPECT_EQ(spy.count(), 1);

    model->sidebar().setFolderOpen(SideSection::projects, folderF, true);
    EXPECT_EQ(spy.count(), 2);
    // Equal to the start, so closing only flipped the open flag and C kept its parent.
    EXPECT_EQ(model->sidebar().sideProjects(), fourProjects());
}

TEST_F(SidebarLayout, ALiveDemoRunPrintsEachStoredEditAtOnce)
{
    store(fourProjects());
    const auto model = demo({QStringLiteral("--demo"), QStringLiteral("--live")});
    QString printed;
    {
        CapturedOutput output(outputPath());
        // Three changes inside one edit give a single printed line, since the layout is compared
        // and stored once, after the edit has run.
        model->sidebar().editSide(SideSection::apps, [](SideLayout &layout, const QStringList &all) {
            const QString work = layout.addFolder(QStringLiteral("Work"), std::nullopt, all);
            layout.put(work, std::nullopt, QStringLiteral("calendar"), all);
            layout.put(QStringLiteral("pages"), work, std::nullopt, all);
        });
        model->sidebar().setFolderOpen(SideSection::projects, folderF, false);
        // Read with no flush by the test, so the lines must have left the model by the time each
        // edit returns.
        printed = output.text();
    }
    // Only visible rows are printed: the small demo world leaves just pages and calendar among the
    // apps, and C is missing because its folder was closed.
    EXPECT_EQ(printed, QStringLiteral("side.apps: [Work] |   pages | calendar\n"
                                      "side.projects: A | [F] | B | D\n"));
}

TEST_F(SidebarLayout, OnlyALiveDemoRunPrints)
{
    // The three other combinations of the two flags: each one alone, and neither.
    for (const QStringList &arguments : {QStringList{"--demo"}, QStringList{"--live"}, QStringList{}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        store(fourProjects());
        // Only a demo run needs the small demo world, so the other two use the fixture's own
        // model.
        const auto model = arguments.contains(QStringLiteral("--demo")) ? demo(arguments) : make(arguments);
        QString printed;
        {
            CapturedOutput output(outputPath());
            model->sidebar().setFolderOpen(SideSection::projects, folderF, false);
            // Pushes out text that may still be in the buffer, so an empty capture can't be
            // explained by output that was merely late.
            std::fflush(stdout);
            printed = output.text();
        }
        EXPECT_EQ(printed, QString());
        // Staying silent doesn't mean staying idle: the edit is stored just as in a live demo run.
        EXPECT_EQ(model->index().pref(QStringLiteral("side.projects")), model->sidebar().sideProjects().encoded());
        EXPECT_FALSE(model->sidebar().sideProjects().folder(folderF)->open);
    }
}

TEST_F(SidebarLayout, EveryFolderPromptIsNewsAlsoOneEqualInAllButItsID)
{
    const auto model = make();
    EXPECT_FALSE(model->sidebar().folderPrompt());
    QSignalSpy spy(&model->sidebar(), &SideLayouts::folderPromptChanged);
    // One prompt object is set twice, so the second call brings the same ID and gives no signal.
    const FolderPrompt prompt{.section = SideSection::apps, .moving = QStringLiteral("pages")};
    model->sidebar().setFolderPrompt(prompt);
    model->sidebar().setFolderPrompt(prompt);
    EXPECT_EQ(spy.count(), 1);
    // Built anew with the same section and key, it differs only in its ID, and that is enough for
    // a signal.
    model->sidebar().setFolderPrompt(FolderPrompt{.section = SideSection::apps, .moving = QStringLiteral("pages")});
    EXPECT_EQ(spy.count(), 2);
    // Taking the prompt away is a change too and is signalled.
    model->sidebar().setFolderPrompt(std::nullopt);
    EXPECT_EQ(spy.count(), 3);
}

TEST(SideSection, RawValuesNameTheStoredLayouts)
{
    // The order is part of the check: projects come before apps.
    EXPECT_EQ(SideSections::allCases(), (QList<SideSection>{SideSection::projects, SideSection::apps}));
    for (SideSection section : SideSections::allCases())
        EXPECT_EQ(SideSections::fromRaw(SideSections::rawValue(section)), section);
    // These words also form the preference keys "side.apps" and "side.projects", so with a
    // different word the layouts stored under the old key would no longer be found.
    EXPECT_EQ(SideSections::rawValue(SideSection::apps), QStringLiteral("apps"));
    EXPECT_EQ(SideSections::rawValue(SideSection::projects), QStringLiteral("projects"));
    // Matching is case-sensitive, and an empty text names no section.
    EXPECT_FALSE(SideSections::fromRaw(QStringLiteral("Apps")));
    EXPECT_FALSE(SideSections::fromRaw(QString()));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
