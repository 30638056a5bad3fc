/*
 * Tests the Updates controller and the HeldDriver that keeps update calls back while the app is
 * hidden. Recording drivers stand at the receiving end and note a number for each operation, so
 * the order of calls can be compared as a list. What a scripted run prints lands in lines and its
 * exit status in ended, through hooks set in SetUp. These hooks, Updates and QuickHide are shared
 * beyond one test, so TearDown resets them.
 */
#include "BundleInfo.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "Model/DemoState.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Support/FeedServer.h"
#include "Update/HeldDriver.h"
#include "Update/Updates.h"
#include "Updater/Updater.h"
#include "Views/Hide/QuickHideController.h"

#include <sys/stat.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Writes down the number of every operation that reaches it, and the values of the progress
// reports.
class Recording : public UpdateDriver {
public:
    // The numbers follow callAll and labels: operation n has its words at labels.at(n - 1), so 10
    // is "data". dismiss is 17 because 16 belongs to focus, which this class does not have.
    QList<int> calls;
    QList<quint64> received;

    void askPermission(const PermissionRequest &, std::function<void(UpdatePermission)>) override { calls.append(1); }
    void showCheckStarted(Action) override { calls.append(2); }
    void showFound(const FeedItem &, const UserUpdateState &, std::function<void(UpdateChoice)>) override { calls.append(3); }
    void showNotes(const QByteArray &) override { calls.append(4); }
    void showNotesFailed(const UpdateError &) override { calls.append(5); }
    void showNotFound(const UpdateError &, Action) override { calls.append(6); }
    void showError(const UpdateError &, Action) override { calls.append(7); }
    void showDownloadStarted(Action) override { calls.append(8); }
    void showDownloadLength(quint64) override { calls.append(9); }
    void showDownloadReceived(quint64 bytes) override
    {
        calls.append(10);
        received.append(bytes);
    }
    void showExtractionStarted() override { calls.append(11); }
    void showExtractionProgress(double) override { calls.append(12); }
    void showReadyToInstall(std::function<void(UpdateChoice)>) override { calls.append(13); }
    void showInstalling(bool, Action) override { calls.append(14); }
    void showInstalled(bool, Action) override { calls.append(15); }
    void dismiss() override { calls.append(17); }
};

// Focus is an interface of its own that a driver may lack. With this class and plain Recording the
// tests cover a driver that can come to the front and one that cannot.
class Focusing : public Recording, public UpdateDriver::Focus {
public:
    void focus() override { calls.append(16); }
};

// All 17 operations, in order.
void callAll(UpdateDriver &driver)
{
    const UpdateError error = UpdateError::of(UpdateError::noUpdate, QStringLiteral("none"));
    driver.askPermission({}, [](UpdatePermission) {});
    driver.showCheckStarted([] {});
    driver.showFound({}, {}, [](UpdateChoice) {});
    driver.showNotes("notes");
    driver.showNotesFailed(error);
    driver.showNotFound(error, [] {});
    driver.showError(error, [] {});
    driver.showDownloadStarted([] {});
    driver.showDownloadLength(10);
    driver.showDownloadReceived(5);
    driver.showExtractionStarted();
    driver.showExtractionProgress(0.5);
    driver.showReadyToInstall([](UpdateChoice) {});
    driver.showInstalling(false, [] {});
    driver.showInstalled(false, [] {});
    // A cast across to a sibling interface. On a reference it throws std::bad_cast when the driver
    // has no Focus, so callAll is only for drivers that have it.
    dynamic_cast<UpdateDriver::Focus &>(driver).focus();
    driver.dismiss();
}

// A label's position is the operation's number less one. A new operation has to go in at the same
// place here, in callAll and in the numbers of the recording drivers.
const QStringList labels{QStringLiteral("permission"),   QStringLiteral("checking"),    QStringLiteral("found"),
                         QStringLiteral("notes"),        QStringLiteral("notes failed"), QStringLiteral("up to date"),
                         QStringLiteral("error"),        QStringLiteral("downloading"), QStringLiteral("size"),
                         QStringLiteral("data"),         QStringLiteral("extracting"),  QStringLiteral("extract progress"),
                         QStringLiteral("ready"),        QStringLiteral("installing"),  QStringLiteral("installed"),
                         QStringLiteral("focus"),        QStringLiteral("dismiss")};

// Starts the updater for the model's run, as the tray item does.
void startUpdates(AppModel &model)
{
    Updates::shared().start(model.options(), model.tasks(), model.demoState());
}

class UpdatesTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        // Both hooks capture this fixture, so they must be cleared before it is destroyed.
        CheckOutput::setSink([this](const QByteArray &line) { lines.append(QString::fromUtf8(line).trimmed()); });
        CheckEnd::setLeave([this](int status) { ended = status; });
    }

    // The shared objects let go first, while model and server still live: those are members,
    // destroyed only after TearDown has returned.
    void TearDown() override
    {
        Updates::shared().reset();
        QuickHide::shared().reset();
        CheckOutput::setSink({});
        CheckEnd::setLeave({});
        ModelFixture::Test::TearDown();
    }

    // A scripted test run; outside an install root its updater cannot start, which it says.
    void startTest()
    {
        // The feed address is that of the test's own server, so a request that does go out shows
        // up in server.requested().
        model = make({QStringLiteral("--demo"), QStringLiteral("--update-test"), server.address(QStringLiteral("/feed.json"))});
        spin();
        startUpdates(*model);
        // The run may go on after that end, which is forgotten.
        CheckEnd::setLeave([this](int status) { ended = status; });
    }

    // Declared before the model, so it is destroyed after it.
    FeedServer server;
    std::unique_ptr<AppModel> model;
    QStringList lines;
    // Empty until a run ends, which tells an exit status of 0 from no end at all.
    std::optional<int> ended;
};

} // namespace

// An error reads as "description [domain code]", and underlying is followed one level down. In the
// third case a further error lies beneath E, yet the text is the same as in the first.
TEST(UpdatesDescribe, WordsAnErrorAndOneErrorBeneathIt)
{
    UpdateError inner;
    inner.description = QStringLiteral("E");
    inner.domain = QStringLiteral("Y");
    inner.code = -7;
    UpdateError deeper;
    deeper.description = QStringLiteral("F");
    deeper.domain = QStringLiteral("Z");
    deeper.code = 2;
    UpdateError nested = inner;
    nested.underlying = std::make_shared<const UpdateError>(deeper);
    const auto outer = [](const std::optional<UpdateError> &beneath) {
        UpdateError error;
        error.description = QStringLiteral("D");
        error.domain = QStringLiteral("X");
        error.code = 4;
        if (beneath)
            error.underlying = std::make_shared<const UpdateError>(*beneath);
        return error;
    };
    const struct {
        UpdateError error;
        QString text;
    } cases[] = {
        {outer(inner), QStringLiteral("D [X 4] because E [Y -7]")},
        {outer(std::nullopt), QStringLiteral("D [X 4]")},
        {outer(nested), QStringLiteral("D [X 4] because E [Y -7]")},
    };
    for (const auto &one : cases)
        EXPECT_EQ(Updates::describe(one.error), one.text);
}

// --update-test takes its value along when there is one. In the second case the next argument is
// itself a switch, so --demo is kept; in the third nothing follows at all.
TEST(UpdatesRelaunch, TheNewCopyGetsTheRunsArgumentsLessTheUpdateSwitches)
{
    const struct {
        QStringList arguments;
        QStringList kept;
    } cases[] = {
        {{"--demo", "--update-test", "http://127.0.0.1:1/feed.json", "--update-hide", "--update-relaunch", "--view", "today"},
         {"--demo", "--view", "today"}},
        {{"--update-test", "--demo"}, {"--demo"}},
        {{"--live", "--update-test"}, {"--live"}},
    };
    for (const auto &one : cases)
        EXPECT_EQ(Updates::relaunchArguments(one.arguments), one.kept);
}

TEST_F(UpdatesTest, ATestThatCannotStartSaysWhyAndEndsWithOneAndOtherRunsSayNothing)
{
    startTest();
    // The whole list is compared, so a second printed line would fail as well.
    EXPECT_EQ(lines, QStringList{QStringLiteral("update: could not start: Quillory is not running from an install root, so it cannot "
                                                "update itself.")});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Updates::shared().updater(), nullptr);
    EXPECT_EQ(Updates::shared().driver(), nullptr);

    // The shared controller forgets the first run here, so whatever shows up below comes from the
    // runs below.
    Updates::shared().reset();
    lines.clear();
    ended.reset();
    // None of these is a complete scripted run: the first has a feed but no --demo, the second has
    // no --update-test, the third has no arguments. They may not make an updater, print, end the
    // run or ask the server for anything.
    for (const QStringList &arguments : {QStringList{QStringLiteral("--update-test"), server.address(QStringLiteral("/feed.json"))},
                                         QStringList{QStringLiteral("--demo")}, QStringList{}}) {
        const std::unique_ptr<AppModel> other = make(arguments);
        startUpdates(*other);
        EXPECT_EQ(Updates::shared().updater(), nullptr);
    }
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(ended);
    EXPECT_TRUE(server.requested().isEmpty());
}

TEST_F(UpdatesTest, HeldDriverPassesCallsWhileShownAndHoldsThemWhileHidden)
{
    startTest();
    lines.clear();
    auto owned = std::make_unique<Focusing>();
    // HeldDriver takes the driver over, so the test keeps a reference to read from, good for as
    // long as held lives.
    Focusing &inner = *owned;
    // Whether the app is hidden is given as a function, so the setHidden calls below take effect
    // on a driver that already exists.
    HeldDriver held(std::move(owned), [this] { return model && model->hidden(); });

    callAll(held);
    EXPECT_EQ(inner.calls.size(), 17);
    // callAll goes through the operations in number order, so position 0 has to hold 1 and
    // position 16 has to hold 17.
    for (int i = 0; i < inner.calls.size(); ++i)
        EXPECT_EQ(inner.calls.at(i), i + 1);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(held.heldCount(), 0);

    inner.calls.clear();
    model->setHidden(true);
    callAll(held);
    EXPECT_TRUE(inner.calls.isEmpty());
    // Nothing reaches the inner driver now. Each of the 17 calls is kept, and prints one line with
    // its label.
    EXPECT_EQ(held.heldCount(), 17);
    QStringList expected;
    for (const QString &label : labels)
        expected.append(QStringLiteral("update: held while hidden: ") + label);
    EXPECT_EQ(lines, expected);

    // Shown again, but before the release: a new call waits behind the others.
    model->setHidden(false);
    held.showExtractionStarted();
    EXPECT_TRUE(inner.calls.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("update: held while hidden: extracting"));
    held.release();
    // The release hands the calls on in the order they came: 1 to 17 from callAll, then the late
    // showExtractionStarted, which is 11 again.
    QList<int> order;
    for (int i = 1; i <= 17; ++i)
        order.append(i);
    order.append(11);
    EXPECT_EQ(inner.calls, order);
    EXPECT_EQ(held.heldCount(), 0);
    // With the queue empty and the app shown, a call goes straight through once more.
    held.dismiss();
    EXPECT_EQ(inner.calls.last(), 17);
    EXPECT_EQ(held.heldCount(), 0);
}

TEST_F(UpdatesTest, ProgressHeldWhileHiddenKeepsOnlyTheLatestReportOfAKind)
{
    startTest();
    lines.clear();
    // A plain Recording, without Focus, so the focus() calls further down have nowhere to go.
    auto owned = std::make_unique<Recording>();
    Recording &inner = *owned;
    HeldDriver held(std::move(owned), [this] { return model && model->hidden(); });
    model->setHidden(true);
    held.showDownloadStarted([] {});
    held.showDownloadLength(1000);
    for (quint64 bytes = 1; bytes <= 1000; ++bytes)
        held.showDownloadReceived(bytes);
    held.showExtractionStarted();
    held.showExtractionProgress(0.25);
    held.showExtractionProgress(0.5);
    // 1 + 1 + 1000 + 1 + 2 = 1005 calls come in and print a line each. A newer progress report
    // takes the place of the held one of its kind, so five stay: start, length, latest bytes,
    // extraction start and latest extraction progress.
    EXPECT_EQ(held.heldCount(), 5);
    EXPECT_EQ(lines.size(), 1005);
    EXPECT_EQ(lines.count(QStringLiteral("update: held while hidden: data")), 1000);

    // Bringing to the front is nothing to a driver without it, held or not.
    held.focus();
    model->setHidden(false);
    held.release();
    // The replaced reports leave the order as it was: the bytes still come between the length and
    // the extraction.
    EXPECT_EQ(inner.calls, (QList<int>{8, 9, 10, 11, 12}));
    EXPECT_EQ(inner.received, QList<quint64>{1000});
    held.focus();
    EXPECT_EQ(inner.calls.size(), 5);
}

TEST_F(UpdatesTest, WithNothingAnsweringTheTestEndsWithTwoAfterNinetySeconds)
{
    startTest();
    lines.clear();
    // startTest has already left a status of 1 here, which would hide whether this run has ended.
    ended.reset();
    // Runs the scripted test by itself as a task of the model. startTest left no updater behind,
    // so nothing answers it and only its own time limit can end it.
    model->tasks().start([this] { return Updates::runTest(model->options(), model->demoState()); });
    spin();
    pass(0.7);
    EXPECT_TRUE(lines.isEmpty());
    // The checks sit close on either side of the expected moment: nothing printed after 0.7, the
    // version line after 0.9.
    pass(0.2);
    EXPECT_EQ(lines, QStringList{QStringLiteral("update: from ") + BundleInfo::text(QStringLiteral("CFBundleShortVersionString")).value_or(QString())
                                 + QStringLiteral(" (") + BundleInfo::text(QStringLiteral("CFBundleVersion")).value_or(QString())
                                 + QStringLiteral(")")});
    // This brings the total to 90.7 with the run still going, and the next 0.2 takes it to 90.9,
    // past the end. The limit is thus pinned between the two.
    pass(89.8);
    EXPECT_EQ(lines.size(), 1);
    EXPECT_FALSE(ended);
    pass(0.2);
    EXPECT_EQ(lines.last(), QStringLiteral("update: timed out"));
    EXPECT_EQ(ended, 2);
}

// Only the scheduled kind is refused. For a check the user asks for refuseCheck gives nullopt,
// which lets it go ahead.
TEST_F(UpdatesTest, DuringATestTheScheduledCheckIsRefusedAndSaysNothing)
{
    startTest();
    lines.clear();
    const std::optional<UpdateError> refusal = Updates::shared().refuseCheck(UpdaterDelegate::CheckKind::scheduled);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(Updates::describe(*refusal), QStringLiteral("the test runs its own check [Quillory 1]"));
    EXPECT_EQ(Updates::shared().refuseCheck(UpdaterDelegate::CheckKind::user), std::nullopt);

    // An updater that asks this controller, with automatic checks on.
    const QString root = folder + QStringLiteral("/root");
    // Lays out a small install root: a version folder with the program in it, a "current" link to
    // that version, and folders open to their owner alone. InstallRoot::containing is dereferenced
    // below without a check, so this layout has to be one it recognises.
    QDir().mkpath(root + QStringLiteral("/versions/1.2-34/bin"));
    QFile(root + QStringLiteral("/versions/1.2-34/bin/quillory")).open(QIODevice::WriteOnly);
    ::symlink("versions/1.2-34", QFile::encodeName(root + QStringLiteral("/current")).constData());
    ::chmod(QFile::encodeName(root).constData(), 0700);
    ::chmod(QFile::encodeName(root + QStringLiteral("/versions")).constData(), 0700);
    defaults->set(QStringLiteral("update.automatic"), true);
    Recording driver;
    Updater updater(driver, Updates::shared(), *defaults);
    Updater::Setup setup;
    setup.root = *InstallRoot::containing(root + QStringLiteral("/versions/1.2-34/bin/quillory"));
    setup.publicKey = QByteArray(32, 'k');
    setup.version = QStringLiteral("34");
    ASSERT_EQ(updater.start(setup), std::nullopt);
    clock.advance(86400);
    spin();
    // A scheduled check that got through would show as a driver call, a printed line, a busy
    // updater or a request to the server. All four are looked at, since the refusal has to be
    // silent as well.
    EXPECT_TRUE(driver.calls.isEmpty());
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(updater.busy());
    EXPECT_TRUE(server.requested().isEmpty());
}

} // namespace QUILLORY_UNITY_ID
