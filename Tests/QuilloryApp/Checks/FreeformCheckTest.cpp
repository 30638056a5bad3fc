// The Freeform checks in process: the demo check on a demo model with a window of its own, the
// offer against the built shortcuts tool, and the probe's lines.
#include "Checks/FreeformCheck.h"
#include "Connectors/FreeformBoards.h"
#include "Connectors/FreeformPack.h"
#include "Connectors/LinuxShares.h"
#include "Connectors/TempFolder.h"
#include "Fixtures/FreeformHome.h"
#include "Model/AppModel.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "Model/SourceStatus.h"
#include "PlistValue.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "ShareServices.h"
#include "TaskQueue.h"
#include "Workspace.h"

#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Catches a check's lines and its end instead of the process's.
class CheckCatcher {
public:
    // The hooks are global and capture this object, so at most one catcher should be alive at a
    // time, and it must not move while it is.
    CheckCatcher()
    {
        CheckOutput::setSink([this](const QByteArray &line) { lines.append(QString::fromUtf8(line).chopped(1)); });
        CheckEnd::setLeave([this](int status) { ended = status; });
    }
    // Clears the hooks whichever way the test ends, so none is left pointing at a destroyed
    // catcher.
    ~CheckCatcher()
    {
        CheckOutput::setSink({});
        CheckEnd::setLeave({});
    }
    // A copy would clear the shared hooks when it was destroyed, while the first catcher still
    // counted on them.
    CheckCatcher(const CheckCatcher &) = delete;
    CheckCatcher &operator=(const CheckCatcher &) = delete;

    // Joined for failure messages, so that a failed expectation shows everything the check
    // printed.
    std::string text() const { return lines.join(u'\n').toStdString(); }

    QStringList lines;
    std::optional<int> ended;
};

// The private temporary folder under a scratch runtime folder for one test.
class ScopedRuntime {
public:
    // The old value is saved in the initialiser list, before the body replaces the variable.
    explicit ScopedRuntime(const QString &folder) : saved(qgetenv("XDG_RUNTIME_DIR"))
    {
        // Leftovers of an earlier run go first, since a file or folder from then would change what
        // these tests find.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // Only the owner gets access, as is required of a runtime folder.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
    // The environment belongs to the whole process, so later tests would otherwise keep using this
    // scratch folder.
    ~ScopedRuntime() { qputenv("XDG_RUNTIME_DIR", saved); }
    ScopedRuntime(const ScopedRuntime &) = delete;
    ScopedRuntime &operator=(const ScopedRuntime &) = delete;

    // Where the check's folder goes, the private temporary folder made first.
    static QString helperFolder() { return TempFolder::ensurePath() + QStringLiteral("/Quillory-check"); }

private:
    QByteArray saved;
};

class FreeformCheckTest : public ModelFixture::Test {
protected:
    // Being a member, it is constructed before SetUp runs, so the scratch folder is in force
    // before a test builds its model.
    ScopedRuntime runtime{TestMain::scratch() + QStringLiteral("/freeform-check-runtime")};
};

TEST_F(FreeformCheckTest, TheHelperFileIsTheWorkflowAsABinaryPropertyListAndReplacesAnEarlierOne)
{
    // helperFolder makes the private temporary folder but only names the check's own folder inside
    // it. This test therefore creates that folder, and the next one puts a file in its place.
    QDir().mkpath(runtime.helperFolder());
    QFile earlier(runtime.helperFolder() + QStringLiteral("/unsigned.shortcut"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // Filled with 100000 bytes of junk that are no property list, so that writing without
    // replacing the old content would show up in the checks of size and content.
    earlier.write(QByteArray(100000, 'x'));
    earlier.close();

    const auto built = FreeformCheck::writeHelper();
    // The result holds either the file or an error text. The text on the right is read only when
    // the assertion fails, which is when the variant holds it.
    ASSERT_TRUE(std::holds_alternative<FreeformCheck::HelperFile>(built)) << std::get<QString>(built).toStdString();
    const auto &file = std::get<FreeformCheck::HelperFile>(built);
    EXPECT_EQ(file.path, runtime.helperFolder() + QStringLiteral("/unsigned.shortcut"));
    QFile written(file.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The reported size has to match what is on disk, read back separately.
    EXPECT_EQ(file.size, bytes.size());
    // This is the signature that opens a binary property list; an XML one would parse too but
    // would not start this way.
    EXPECT_TRUE(bytes.startsWith("bplist00"));
    const std::optional<QVariant> parsed = PlistValue::parse(bytes);
    ASSERT_TRUE(parsed.has_value());
    // Parsing the bytes back and comparing maps proves the content without depending on the order
    // in which keys were written.
    EXPECT_EQ(parsed->toMap(), FreeformPack::workflow());
}

TEST_F(FreeformCheckTest, AFileWhereTheFolderGoesFailsTheLastStepAndTheRunGoesOnToItsSummary)
{
    // An ordinary file now has the name that the check needs for a folder. That makes the last
    // step fail with "Not a directory" while the earlier steps are untouched.
    QFile blocker(runtime.helperFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const auto model = make({QStringLiteral("--demo")});
    spin();
    // A window with a page that scrolls, as the main window has.
    QMainWindow window;
    auto *area = new QScrollArea;
    auto *page = new QWidget;
    // Far taller than the 400 high window, so the scroll bar has a range and scrolling to a share
    // of it can be measured.
    page->setMinimumHeight(4000);
    area->setWidget(page);
    window.setCentralWidget(area);
    window.resize(600, 400);
    window.show();
    spin();

    // Made after the model and window have settled, so their start adds no lines. Being declared
    // last, it is also destroyed first.
    CheckCatcher caught;
    // The lambda is not a coroutine; it hands on the task that run returns. The model is passed by
    // reference and stays alive until the end of the test.
    model->tasks().start([&]() -> MainTask { return FreeformCheck::run(*model); });
    // Moves on one second at a time and stops as soon as the check has ended, with 120 seconds as
    // the limit for one that never does.
    for (int second = 0; second < 120 && !caught.ended; ++second)
        pass(1);
    ASSERT_TRUE(caught.ended) << caught.text();

    // The status says only that something failed; the number of failures is in the summary line.
    EXPECT_EQ(*caught.ended, 1);
    const QStringList &lines = caught.lines;
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS Three demo boards: 3 boards"))) << caught.text();
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS Freeform sits on Saves: shelf saves"))) << caught.text();
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS Waiting on Add Shortcut shows its card: waiting [\"freeform\"]"))) << caught.text();
    // The id ends in six characters that the test cannot predict, so a pattern is used and must
    // match exactly one line. The count of 4 is the three demo boards plus the one just added.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^PASS A board added from the line lands in Freeform: id freeform:demo-new-.{6}, 4 boards$")))
                  .size(),
              1)
        << caught.text();
    EXPECT_TRUE(lines.contains(QStringLiteral("FAIL Helper file builds: ") + runtime.helperFolder() + QStringLiteral(": Not a directory")))
        << caught.text();
    // No file was built, so no line may announce one.
    EXPECT_TRUE(lines.filter(QStringLiteral("    FILE ")).isEmpty());
    QStringList holds;
    for (const QString &line : lines) {
        // The name is the last word of the line: "    HOLD window saves-80" gives "saves-80".
        // Collecting the names in order also checks the order of the stops.
        if (line.startsWith(QStringLiteral("    HOLD window ")))
            holds.append(line.section(QLatin1Char(' '), -1));
    }
    EXPECT_EQ(holds, (QStringList{QStringLiteral("saves-80"), QStringLiteral("connections-saves"), QStringLiteral("connections-end"),
                                  QStringLiteral("shortcut-card"), QStringLiteral("saves-added")}));
    // Scrolled to 80 % on the way out.
    EXPECT_EQ(area->verticalScrollBar()->value(), std::lround(0.8 * area->verticalScrollBar()->maximum()));
    EXPECT_EQ(lines.last(), QStringLiteral("1 FAILED"));
    // One step showed Freeform as waiting. That state must not outlast the run.
    EXPECT_FALSE(model->sources().waitingForDisk().contains(Source::freeform));
}

// The shortcuts library's names as the tool lists them.
QStringList library()
{
    // Starts the real tool as its own process, so the answer comes from the library itself and not
    // from something the check remembered.
    QProcess tool;
    tool.start(Fixtures::shortcutsTool(), {QStringLiteral("list")});
    EXPECT_TRUE(tool.waitForFinished(20000));
    // The tool ends its output with a line break, and skipping empty parts keeps that from adding
    // an empty name.
    return QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

class OfferCheckTest : public ::testing::Test {
protected:
    // Runs the offer to its end: the opening second, the offer's own processes in real time, then
    // the ten seconds for Shortcuts.
    void offer()
    {
        // A fresh catcher forgets the end the run before asked for.
        caught.reset();
        // The old catcher has to be gone first: its destructor clears the global hooks, and if it
        // ran later it would switch off the new one.
        caught.emplace();
        tasks.start([] { return FreeformCheck::offer(); });
        // One and a half seconds on the virtual clock carries the offer past its opening second
        // with some room.
        TestLoop::pass(clock, 1.5);
        // The offer now waits for outside processes, which virtual time cannot hurry, so this
        // waits up to 60 real seconds. A first line counts as well as an end, because a successful
        // offer prints before its closing wait.
        ASSERT_TRUE(TestLoop::until([&] { return caught->ended || !caught->lines.isEmpty(); }, 60000));
        // Half a second beyond the closing ten. A run that was refused or failed may have ended
        // already.
        TestLoop::pass(clock, 10.5);
        ASSERT_TRUE(caught->ended) << caught->text();
    }

    Fixtures::FreeformHome home;
    // The order of these members matters. The scoped clock is built on this clock and so comes
    // after it, and the tasks are destroyed before both. The catcher is last, so its hooks are
    // cleared first.
    VirtualClock clock{Date{800000000}};
    ScopedClock scopedClock{clock};
    TaskQueue tasks;
    std::optional<CheckCatcher> caught;
};

TEST_F(OfferCheckTest, TheHelperIsOfferedOnceAndASecondRunRefuses)
{
    // Both offers use the same home, so the helper added by the first is what the second finds in
    // the library.
    offer();
    EXPECT_EQ(caught->lines, QStringList{QStringLiteral("OFFERED")});
    EXPECT_EQ(*caught->ended, 0);
    EXPECT_EQ(library().count(FreeformPack::name), 1);

    offer();
    EXPECT_EQ(caught->lines, QStringList{QStringLiteral("REFUSED: the helper is already in Shortcuts; offering again adds a second copy")});
    EXPECT_EQ(*caught->ended, 2);
    // Still one copy: the refusal came before anything was added, not after.
    EXPECT_EQ(library().count(FreeformPack::name), 1);
}

TEST_F(OfferCheckTest, AToolThatCannotSignEndsTheRunWithTheErrorAndStatusOne)
{
    const QString failing = home.tree.home() + QStringLiteral("/failing-shortcuts");
    QFile script(failing);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // A script that fails whatever it is asked to do, so signing cannot succeed.
    script.write("#!/bin/sh\nexit 1\n");
    // Closed before it is used: the text has to reach the disk, and Linux refuses to execute a
    // file that is still open for writing.
    script.close();
    // A script has to be readable as well as executable, because the shell opens it to read the
    // commands.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    home.useTool(failing);

    offer();
    EXPECT_EQ(caught->lines, QStringList{QStringLiteral("FAIL failed(\"Shortcuts could not sign the Freeform helper.\")")});
    EXPECT_EQ(*caught->ended, 1);
}

// Builds a board as the source would deliver it. The link and the date may be missing, and the
// snippet matters too: "Favorite" is what makes a board count as a favorite.
Item board(const QString &title, const std::optional<QString> &url, std::optional<Date> modified, const QString &snippet = QStringLiteral("Board"))
{
    Item item;
    item.source = Source::freeform;
    item.kind = QStringLiteral("board");
    item.title = title;
    item.url = url;
    item.modified = modified;
    item.snippet = snippet;
    return item;
}

TEST(FreeformProbeTest, TheLinesCountWhatEachBoardCarries)
{
    const Date now{800000000};
    const QString id = QStringLiteral("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
    struct Case {
        const char *what;
        QList<Item> boards;
        QHash<QString, FreeformPack::Info> list;
        QStringList lines;
    };
    // In the second row both boards have a link but only one link holds a full id, so the counts
    // are 2 and 1. Both have a date and so count as matched, and the list's own size gives the "of
    // 2". The board titled "Freeform board" does not count as named. Ages are cut down: 47 hours
    // is 1 day and 59 minutes is 0 hours. Without any date the second line is left out, as the
    // other rows show.
    const Case cases[] = {
        {"no boards",
         {},
         {},
         {QStringLiteral("boards 0 \u00b7 with link 0 \u00b7 link carries an id 0 \u00b7 matched in Freeform's list 0 of 0 \u00b7 favorites 0 (list has 0) "
                         "\u00b7 named by Quillory 0 \u00b7 12 ms")}},
        {"a link without an id counts as a link only; an unnamed board is no named one",
         {board(QStringLiteral("Kitchen"), QStringLiteral("freeform://board?id=") + id, now.adding(-59 * 60), QStringLiteral("Favorite")),
          board(QStringLiteral("Freeform board"), QStringLiteral("freeform://board?id=abc"), now.adding(-47 * 3600))},
         {{id, FreeformPack::Info{now, true}}, {QStringLiteral("B"), FreeformPack::Info{std::nullopt, false}}},
         {QStringLiteral("boards 2 \u00b7 with link 2 \u00b7 link carries an id 1 \u00b7 matched in Freeform's list 2 of 2 \u00b7 favorites 1 (list has 1) "
                         "\u00b7 named by Quillory 1 \u00b7 12 ms"),
          QStringLiteral("dates: oldest 1 days ago, newest 0 hours ago")}},
        {"a board missing from Freeform's list has no date",
         {board(QStringLiteral("Plan"), std::nullopt, std::nullopt)},
         {},
         {QStringLiteral("boards 1 \u00b7 with link 0 \u00b7 link carries an id 0 \u00b7 matched in Freeform's list 0 of 0 \u00b7 favorites 0 (list has 0) "
                         "\u00b7 named by Quillory 1 \u00b7 12 ms")}},
    };
    // The duration and the current time are passed in, so the texts can be compared exactly.
    for (const Case &each : cases)
        EXPECT_EQ(FreeformCheck::readLines(each.boards, each.list, 12, now), each.lines) << each.what;

    // The first map gives items per board and the second the boards that Quillory made. A has 3
    // and B has 4, which makes 7; the 9 on C are left out because C is not in the second map. D
    // has no items listed but still counts as a board, hence 3 boards.
    EXPECT_EQ(FreeformCheck::madeLine({{QStringLiteral("A"), 3}, {QStringLiteral("B"), 4}, {QStringLiteral("C"), 9}},
                                      {{QStringLiteral("A"), QStringLiteral("Garden")}, {QStringLiteral("B"), QStringLiteral("Trip")},
                                       {QStringLiteral("D"), QStringLiteral("Gone")}}),
              QStringLiteral("items on boards Quillory made: 7 on 3 boards"));
}

// The live checks on a model outside demo mode with Freeform connected, its boards store in a
// home of the test's own; the frontmost app is what the test says.
class LiveCheckTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        // The store and the connection have to exist before the model is built, so each test calls
        // make itself after this has run.
        home.store();
        seed({}, {Source::freeform});
        LinuxShares::install();
    }

    // Runs a check to its end: its opening wait, its add (a real helper run, the clock standing
    // still), then the clock on until it ends.
    void finish(const std::function<MainTask()> &start, const QString &afterAdd)
    {
        // A fresh catcher forgets the end the run before asked for.
        caught.reset();
        caught.emplace();
        model->tasks().start(start);
        // Three and a half virtual seconds carry the check past its opening wait and into the add.
        pass(3.5);
        // The add runs a real helper process, so real time passes here while the virtual clock
        // stands still. The text given by the caller marks the line that shows the add is over; an
        // early end counts as well.
        ASSERT_TRUE(until([&] { return caught->ended || !caught->lines.filter(afterAdd).isEmpty(); }, 60000)) << caught->text();
        // The limit of 140 seconds leaves room for the link check's own wait of 120, so a check
        // that times out still gets to print its summary.
        for (int second = 0; second < 140 && !caught->ended; ++second)
            pass(1);
        ASSERT_TRUE(caught->ended) << caught->text();
    }

    // The model is declared after the home and the workspace, so it is destroyed before them. The
    // catcher goes first of all.
    Fixtures::FreeformHome home;
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
    std::unique_ptr<AppModel> model;
    std::optional<CheckCatcher> caught;
};

TEST_F(LiveCheckTest, WithoutTheHelperTheAddIsRefusedAndNoBoardIsMade)
{
    // With Freeform already reported as the front app, the step that expects it to stay in the
    // background has to fail too.
    workspace.front = FreeformPack::bundleID;
    model = make();
    finish([&] { return FreeformCheck::live(*model, QStringLiteral("Garden plan")); }, QStringLiteral("Add returned"));

    // The run does not stop at the first failure: the missing helper makes the add fail, and the
    // later steps still report, down to the seventh failure. The helper line ends after its colon
    // because there is nothing to name.
    EXPECT_EQ(caught->lines, (QStringList{
                                QStringLiteral("plain line \"A new Freeform board: Test\" goes to Reminders"),
                                QStringLiteral("PASS Freeform is on in Quillory: true"),
                                QStringLiteral("FAIL Helper is in Shortcuts: "),
                                QStringLiteral("PASS Freeform chip makes a board: dest Freeform"),
                                QStringLiteral("FAIL Add returned the new board: problem: Connect Freeform first, then add again."),
                                QStringLiteral("FAIL Freeform's store has exactly one new board: before 0, after 0"),
                                QStringLiteral("FAIL It is the board Quillory made: false"),
                                QStringLiteral("FAIL Freeform stayed in the background: front is not Freeform: false"),
                                QStringLiteral("FAIL Saves lists it by name: 0 found"),
                                QStringLiteral("FAIL Its link opens that board: false"),
                                QStringLiteral("7 FAILED"),
                            }))
        << caught->text();
    EXPECT_EQ(caught->ended, 1);
}

TEST_F(LiveCheckTest, TheLinkCheckWaitsForAPostOnABoardWeMadeUpToTwoMinutes)
{
    // With the helper in the library the adds can succeed, so the rows differ only in their
    // address and share service.
    home.installHelper();
    // A share sheet that opens and is never posted from.
    RecordingShareServices unposted;
    // It offers Freeform's service, so the sheet counts as opened, but no item reaches a board.
    unposted.add(FreeformPack::shareService);
    struct Case {
        const char *what;
        QString address;
        // Null leaves the shares that SetUp installed in force.
        ShareServices *services;
        QStringList lines;
        int status;
    };
    // The rows share one model and one store and depend on their order. The first leaves an item
    // on a board, so the others begin with "items before 1". In the third row a new board counts
    // as the one changed board, although the number of items stays at 1 and the link step
    // therefore fails after 120 seconds.
    const Case cases[] = {
        {"the post lands at once on a board remembered by its link",
         QStringLiteral("https://example.com/a"),
         nullptr,
         {QStringLiteral("PASS Freeform chip with a link shares it: dest Freeform, link true"), QStringLiteral("PASS Freeform's share sheet opened: yes"),
          QStringLiteral("waiting for the post"), QStringLiteral("PASS A board took the link: items before 0, after 1 \u00b7 1 s"),
          QStringLiteral("PASS Exactly one board changed: 1 changed"), QStringLiteral("PASS The board is one Quillory made: true"),
          QStringLiteral("ALL PASS")},
         0},
        {"no post in 120 seconds",
         QStringLiteral("https://example.com/b"),
         &unposted,
         {QStringLiteral("PASS Freeform chip with a link shares it: dest Freeform, link true"), QStringLiteral("PASS Freeform's share sheet opened: yes"),
          QStringLiteral("waiting for the post"), QStringLiteral("FAIL A board took the link: items before 1, after 1 \u00b7 120 s"),
          QStringLiteral("FAIL Exactly one board changed: 0 changed"), QStringLiteral("PASS The board is one Quillory made: true"),
          QStringLiteral("2 FAILED")},
         1},
        {"a plain title makes a plain board through the helper instead",
         QStringLiteral("Garden plan"),
         nullptr,
         {QStringLiteral("FAIL Freeform chip with a link shares it: dest Freeform, link false"), QStringLiteral("FAIL Freeform's share sheet opened: yes"),
          QStringLiteral("waiting for the post"), QStringLiteral("FAIL A board took the link: items before 1, after 1 \u00b7 120 s"),
          QStringLiteral("PASS Exactly one board changed: 1 changed"), QStringLiteral("PASS The board is one Quillory made: true"),
          QStringLiteral("3 FAILED")},
         1},
    };
    model = make();
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        // Declared inside the loop so that the replacement covers one row and is undone before the
        // next begins.
        std::optional<ScopedShareServices> scoped;
        if (each.services)
            scoped.emplace(*each.services);
        // The wait for the post runs on the virtual clock, so this line is the point from which
        // finish can move time forward.
        finish([&] { return FreeformCheck::liveLink(*model, each.address); }, QStringLiteral("waiting for the post"));
        EXPECT_EQ(caught->lines, each.lines) << caught->text();
        EXPECT_EQ(caught->ended, each.status);
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
