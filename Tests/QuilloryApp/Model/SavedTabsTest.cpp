// Saved Safari tabs through the real script interpreter on the stand-in Safari window list:
// saving the front window's new pages into a project, what a save without pages says, opening
// a project's pages in a new window, and which window ids a close takes.
#include "QuilloryApp/Support/ModelFixture.h"

#include "Fixtures/Programs.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "SafariWindows.h"
#include "ScriptHost.h"
#include "Workspace.h"

#include <QUrl>

namespace QUILLORY_UNITY_ID {

namespace {

// Records the links handed to the desktop.
class Desk final : public Workspace {
public:
    // Entries pile up over a whole test, since nothing here clears them, so an expected list has
    // to count the links of earlier steps too.
    QList<QUrl> opened;
    // Runs parallel to opened: the entry at an index is the bundle ID that came with the link at
    // the same index.
    QList<std::optional<QString>> openedWith;
    bool isInstalled(const QString &) const override { return true; }
    bool isRunning(const QString &) const override { return true; }
    bool launchInBackground(const QString &) override { return false; }
    void reveal(const QString &) override {}
    void openURL(const QUrl &url, const std::optional<QString> &bundleID) override
    {
        opened.append(url);
        openedWith.append(bundleID);
    }
};

using Tabs = QList<SafariWindows::Tab>;

// Gives each test an empty Safari window list, a recording desktop and the script interpreter,
// with helpers that write projects straight into the model's index. Tests replace the interpreter
// through ScriptHost when they need a run to fail or to leave a trace.
class SavedTabsTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a missing tool shows up as
        // this one message.
        ASSERT_FALSE(scripts.path().isEmpty()) << "quillory-script is not built";
        // Safari's windows are the user's, shared by every test of this process.
        QFile::remove(SafariWindows::defaultPath());
    }

    // A project in the index holding these members.
    static Project project(AppModel &model, const QString &name, const QList<Member> &members = {})
    {
        // The ID comes from the name in upper case, so "Oak" becomes "project:OAK". Two names in
        // one test that differ only in case would share an ID.
        const Project made{QStringLiteral("project:") + name.toUpper(), name, Date{}, 1};
        model.index().saveProject(made);
        QList<Member> held = members;
        // Callers leave the member's project empty. It is filled in on a copy because the ID
        // exists only from here on.
        for (Member &member : held)
            member.project = made.id;
        model.index().addMembers(held);
        return made;
    }

    static Member link(const QString &url) { return Member::link(QString(), url, QString(), QStringLiteral("You")); }

    // A member without a link yields an empty string, so the result keeps one entry per member, in
    // order.
    static QStringList urls(const QList<Member> &members)
    {
        QStringList found;
        for (const Member &member : members)
            found << member.url.value_or(QString());
        return found;
    }

    // An interpreter that notes every run in a log file, then hands the script to the real one.
    QString logging(const QString &log) const
    {
        // The log is opened for appending, so its mere existence proves at least one run. exec
        // replaces the shell, which hands the real interpreter the same arguments, standard input
        // and exit status. Both paths stand in single quotes and must not contain one.
        return Fixtures::shellTool(QStringLiteral("logging-interpreter"),
                                   QStringLiteral("echo run >> '%1'; exec '%2' \"$@\"").arg(log, scripts.path()));
    }

    static QString failing()
    {
        // Reads all of its input before failing, so the side writing the script doesn't hit a
        // closed pipe and the outcome is the exit status 1 with the text on standard error.
        return Fixtures::shellTool(QStringLiteral("refused"), QStringLiteral("cat >/dev/null; echo 'Not authorized to send Apple events to Safari. (-1743)' >&2; exit 1"));
    }

    Desk desk;
    // Must be declared after desk, which it refers to: members are destroyed in reverse order, so
    // the desk outlives the scope that uses it.
    ScopedWorkspace scopedDesk{desk};
    Fixtures::ScriptInterpreter scripts;
};

// Follows one save from the window list into the index, then repeats it. Six tabs in the front
// window shrink to two new members, and the repeat finds nothing left to add.
TEST_F(SavedTabsTest, SavingTakesTheFrontWindowsNewPagesOnce)
{
    const auto model = make();
    const Project oak = project(*model, QStringLiteral("Oak"), {link(QStringLiteral("https://example.com/already"))});
    SafariWindows windows;
    // Opened first, so the next window ends up in front of it. If its page were taken too, the
    // count below would be 3.
    windows.open({{QStringLiteral("Behind"), QStringLiteral("https://behind.example.com/")}});
    const SafariWindows::Window front = windows.open({
        {QStringLiteral("Oil finishes"), QStringLiteral("https://www.example.com/oak?utm_source=news")},
        // The same page without "www." and the tracking item.
        {QStringLiteral("Oil finishes again"), QStringLiteral("https://example.com/oak")},
        {QString(), QStringLiteral("https://wood.example.org/boards")},
        {QStringLiteral("Already"), QStringLiteral("https://www.example.com/already")},
        {QStringLiteral("Start Page"), QString()},
        {QStringLiteral("Preferences"), QStringLiteral("about:preferences")},
    });

    // Taken after the project is written, so a higher value later comes from the save.
    const int before = model->revision();
    run(model->projectBook().saveSafariTabs(oak));
    EXPECT_EQ(model->problem(), std::nullopt);
    ASSERT_TRUE(model->projectBook().savedTabs());
    const SavedTabs saved = *model->projectBook().savedTabs();
    EXPECT_FALSE(saved.id.isNull());
    EXPECT_EQ(saved.project, oak.id);
    // Of six tabs, the second repeats the first, the fourth is already a member, the fifth has no
    // address and the sixth is an about: page. That leaves the first and the third.
    EXPECT_EQ(saved.count, 2);
    EXPECT_EQ(saved.window, QString::number(front.id));
    EXPECT_GT(model->revision(), before);
    // One member from the start plus the two saved.
    EXPECT_EQ(model->projectBook().projectCounts().value(oak.id), 3);

    const QList<Member> members = model->index().members(oak.id);
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[1].item, QStringLiteral("link:https://www.example.com/oak?utm_source=news"));
    EXPECT_EQ(members[1].title, QStringLiteral("Oil finishes"));
    EXPECT_EQ(members[1].source, QStringLiteral("safari"));
    EXPECT_EQ(members[1].by, QStringLiteral("You"));
    // The tab had an empty title, so the host of its address stands in.
    EXPECT_EQ(members[2].title, QStringLiteral("wood.example.org"));
    EXPECT_EQ(members[2].url, QStringLiteral("https://wood.example.org/boards"));

    // The same window again: a new confirmation that added nothing.
    run(model->projectBook().saveSafariTabs(oak));
    ASSERT_TRUE(model->projectBook().savedTabs());
    // A fresh ID marks each save as a new confirmation, even when it brought nothing in.
    EXPECT_NE(model->projectBook().savedTabs()->id, saved.id);
    EXPECT_EQ(model->projectBook().savedTabs()->count, 0);
    EXPECT_EQ(model->index().members(oak.id).size(), 3);
}

// Runs four failing saves against one model and one project. After each, the message must fit the
// cause, while the earlier confirmation and the project's only member stay as they were.
TEST_F(SavedTabsTest, ASaveWithoutWebPagesSaysWhyAndChangesNothing)
{
    const struct Case {
        const char *name;
        // No value means that no window is opened, which is a different case from a window whose
        // tabs have no address.
        std::optional<Tabs> window;
        bool refused;
        const char *problem;
    } cases[] = {
        {"no window", std::nullopt, false, "Safari has no window open."},
        {"blank tabs", Tabs{{QStringLiteral("Start Page"), QString()}, {QStringLiteral("Favorites"), QString()}}, false,
         "That Safari window has no web pages in it."},
        {"no pages", Tabs{{QStringLiteral("Notes"), QStringLiteral("file:///home/notes.txt")}}, false,
         "That Safari window has no web pages in it."},
        {"refused", Tabs{{QStringLiteral("Oak"), QStringLiteral("https://example.com/oak")}}, true,
         "Quillory couldn't read Safari's tabs. Allow it in System Settings ▸ Privacy & Security ▸ Automation."},
    };
    const auto model = make();
    const Project oak = project(*model, QStringLiteral("Oak"), {link(QStringLiteral("https://example.com/kept"))});
    // Compared as a whole after each save, random ID included, so even an equal-looking
    // replacement would be noticed.
    const SavedTabs earlier{QUuid::createUuid(), oak.id, 1, QStringLiteral("7")};
    model->projectBook().setSavedTabs(earlier);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's window. Without this, the window list would grow from case to
        // case.
        QFile::remove(SafariWindows::defaultPath());
        if (c.window)
            SafariWindows().open(*c.window);
        // Set in each round because the path stays in force until it is changed. The refused case
        // has a page that could be saved, so its message can come only from the failing
        // interpreter.
        ScriptHost::setInterpreterPath(c.refused ? failing() : scripts.path());
        // Two neighbouring cases expect the same text, so a message left over from the first would
        // let the second pass without a check.
        model->setProblem(std::nullopt);
        run(model->projectBook().saveSafariTabs(oak));
        // The texts hold the non-ASCII sign ▸ and are therefore decoded as UTF-8.
        EXPECT_EQ(model->problem(), QString::fromUtf8(c.problem));
        EXPECT_EQ(model->projectBook().savedTabs(), earlier);
        EXPECT_EQ(urls(model->index().members(oak.id)), QStringList{QStringLiteral("https://example.com/kept")});
    }
}

// Opens three projects in turn, with zero, one and two pages to show, and ends with a refused
// script. The window list and the desk's records build up across these steps.
TEST_F(SavedTabsTest, OpeningWordsTheCountAndOpensTheProjectsPagesInANewWindow)
{
    const auto model = make();
    Item note = ItemFactory::item(Source::notes, QStringLiteral("plan"), QStringLiteral("Plan"));
    Item secret = ItemFactory::item(Source::safari, QStringLiteral("secret"), QStringLiteral("Secret"));
    secret.url = QStringLiteral("https://secret.example.com/");
    model->index().upsert(note);
    model->index().upsert(secret);
    model->index().setPrivate(secret.id, true);
    // The private flag was written straight to the index, so the gate has to read it again before
    // it can hold the item back.
    model->privacy().reloadPrivate();
    // The project field stays empty here because project() fills it in.
    const auto member = [](const Item &item) {
        return Member{QString(), item.id, rawValue(item.source), item.title, item.url, Date{}, QStringLiteral("You")};
    };

    // Neither member gives a page: the note has no link and the safari item is private. The result
    // is an empty text and no window.
    const Project none = project(*model, QStringLiteral("None"), {member(note), member(secret)});
    EXPECT_EQ(run(model->projectBook().openTabs(none)), QString());
    EXPECT_TRUE(SafariWindows().windows().isEmpty());

    const Project one = project(*model, QStringLiteral("One"), {member(note), link(QStringLiteral("https://example.com/a"))});
    EXPECT_EQ(run(model->projectBook().openTabs(one)), QStringLiteral("Opened 1 tab in a new Safari window"));
    ASSERT_EQ(SafariWindows().windows().size(), 1);

    const Project two = project(*model, QStringLiteral("Two"),
                                {link(QStringLiteral("https://example.com/a")), member(secret), link(QStringLiteral("https://www.example.com/a")),
                                 link(QStringLiteral("http://example.org/b"))});
    EXPECT_EQ(model->projectBook().projectTabs(two.id), (QStringList{QStringLiteral("https://example.com/a"), QStringLiteral("http://example.org/b")}));
    EXPECT_EQ(run(model->projectBook().openTabs(two)), QStringLiteral("Opened 2 tabs in a new Safari window"));
    EXPECT_EQ(model->problem(), std::nullopt);

    const QList<SafariWindows::Window> windows = SafariWindows().windows();
    ASSERT_EQ(windows.size(), 2);
    // The newest window comes first in the list, so this collects the pages of the second project.
    QStringList front;
    for (const SafariWindows::Tab &tab : windows.first().tabs)
        front << tab.url;
    EXPECT_EQ(front, (QStringList{QStringLiteral("https://example.com/a"), QStringLiteral("http://example.org/b")}));
    // One link from the first project and two from the second, in order. The same page appears
    // twice because duplicates are dropped within a project, not between two openings.
    EXPECT_EQ(desk.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.com/a")), QUrl(QStringLiteral("https://example.com/a")),
                                        QUrl(QStringLiteral("http://example.org/b"))}));
    // value() yields an empty optional when nothing was recorded, so a miss fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(desk.openedWith.value(0), QStringLiteral("com.apple.Safari"));

    ScriptHost::setInterpreterPath(failing());
    EXPECT_EQ(run(model->projectBook().openTabs(two)), QString());
    EXPECT_EQ(model->problem(),
              QStringLiteral("Quillory couldn't open Safari. Allow it in System Settings ▸ Privacy & Security ▸ Automation."));
    // Still the three links from before: after a failed script no page reaches the desktop.
    EXPECT_EQ(desk.opened.size(), 3);
}

TEST_F(SavedTabsTest, ClosingTakesOnlyAWholeNumberAsTheWindowsID)
{
    const auto model = make();
    const QString log = folder + QStringLiteral("/runs.log");
    // A run leaves a trace in the log even if it closes no window, which the window list alone
    // couldn't show.
    ScriptHost::setInterpreterPath(logging(log));
    const SafariWindows::Window window = SafariWindows().open({{QStringLiteral("Oak"), QStringLiteral("https://example.com/oak")}});

    const int tasks = model->tasks().unfinished();
    // Each text fails as a signed 64-bit whole number: empty, trailing letter, sign alone,
    // fraction, leading blank, two signs, a full-width digit, and 9223372036854775808, one above
    // the largest value.
    for (const QString &id : {QString(), QStringLiteral("12a"), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("1.5"),
                              QStringLiteral(" 7"), QStringLiteral("+-5"), QStringLiteral("９"), QStringLiteral("9223372036854775808")})
        model->projectBook().closeSafariWindow(id);
    // Checked before any event runs, so a bad ID must be turned down without even starting a task.
    EXPECT_EQ(model->tasks().unfinished(), tasks);
    // Gives queued work a chance to run, so that a delayed start of the interpreter would still
    // reach the log.
    spin();
    EXPECT_FALSE(QFile::exists(log));

    // A leading plus sign is part of a valid whole number, so this ID is accepted. The close runs
    // in the background, hence the wait for the window to go.
    model->projectBook().closeSafariWindow(QStringLiteral("+") + QString::number(window.id));
    EXPECT_TRUE(until([] { return SafariWindows().windows().isEmpty(); }));
    EXPECT_TRUE(QFile::exists(log));

    // A window that is gone already: the failed close says nothing.
    model->projectBook().closeSafariWindow(QString::number(window.id));
    // Waits until the close has finished, since a check made earlier would pass before the failure
    // could be reported.
    EXPECT_TRUE(until([&] { return model->tasks().unfinished() <= tasks; }));
    EXPECT_EQ(model->problem(), std::nullopt);
}

// In a demo run the tabs come from the demo's own data, and opening them reports success without
// touching the window list or the desktop.
TEST_F(SavedTabsTest, ADemoRunSavesItsOwnTabsAndOpensNothing)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    const Project shelf = project(*model, QStringLiteral("Shelf"));
    run(model->projectBook().saveSafariTabs(shelf));
    ASSERT_TRUE(model->projectBook().savedTabs());
    EXPECT_EQ(model->projectBook().savedTabs()->count, 3);
    // No real window stands behind the demo's tabs, so there is no window ID to pass on for
    // closing.
    EXPECT_EQ(model->projectBook().savedTabs()->window, QString());
    QStringList titles;
    for (const Member &member : model->index().members(shelf.id))
        titles << member.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Oil finishes for white oak, compared"), QStringLiteral("Stud finder basics"),
                                   QStringLiteral("White oak boards, 1 x 10")}));

    // The text is the same as in a real run. The two checks after it show that nothing was opened.
    EXPECT_EQ(run(model->projectBook().openTabs(shelf)), QStringLiteral("Opened 3 tabs in a new Safari window"));
    EXPECT_TRUE(SafariWindows().windows().isEmpty());
    EXPECT_TRUE(desk.opened.isEmpty());

    // Kitchen holds the demo's oak page already: the other two come in.
    const std::optional<Project> kitchen = model->projectBook().project(QStringLiteral("project:demo-kitchen"));
    ASSERT_TRUE(kitchen);
    run(model->projectBook().saveSafariTabs(*kitchen));
    ASSERT_TRUE(model->projectBook().savedTabs());
    EXPECT_EQ(model->projectBook().savedTabs()->count, 2);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
