/*
 * Runs an Updater from check to end against a local feed server and reads the outcome from three
 * places: the lines the driver wrote, the errors the delegate received and a listing of a scratch
 * install root. The fixture lays out an installed 1.2 (34) and serves a signed feed that offers
 * 1.3 (35). A test changes the feed, archive, answers or defaults first, then calls started(),
 * then checks by hand or moves a virtual clock. Runs go on in the event loop, so a test spins it
 * until a "dismiss" line or an exit status shows that the run is over.
 */
#include "Clock.h"
#include "Defaults.h"
#include "../../Fixtures/QtPrinters.h"
#include "FeedServer.h"
#include "TestLoop.h"
#include "TestMain.h"
#include "TreeListing.h"
#include "UpdateSigning.h"
#include "Updater/Updater.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QTcpServer>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Writes down every call as a line and answers install to everything.
class RecordingDriver : public UpdateDriver {
public:
    // The transcript in call order, which tests compare word for word. Progress calls write no
    // line; they only overwrite last and extracted, so the transcript does not depend on how many
    // pieces a download arrives in.
    QStringList lines;
    // When set, the question is answered inside askPermission. When empty, the reply is kept in
    // pendingPermission, so a test can look at the state between question and answer.
    std::optional<UpdatePermission> permission;
    // Empty until a question was asked with no permission set. Calling an empty std::function
    // throws, so a test asserts it before use.
    std::function<void(UpdatePermission)> pendingPermission;

    void askPermission(const PermissionRequest &request, std::function<void(UpdatePermission)> reply) override
    {
        lines.append(QStringLiteral("permission ") + request.running);
        if (permission)
            reply(*permission);
        else
            pendingPermission = std::move(reply);
    }
    void showCheckStarted(Action) override { lines.append(QStringLiteral("checking")); }
    // Run when the update is offered and when it is ready, before the answer.
    std::function<void()> onFound, onReady;

    // The hook runs before the reply, which lets a test change the install root after the offer
    // but before anything is downloaded. A user's check writes "found 1.3 (35)", a scheduled one
    // "found 1.3 (35) scheduled".
    void showFound(const FeedItem &item, const UserUpdateState &state, std::function<void(UpdateChoice)> reply) override
    {
        if (onFound)
            onFound();
        lines.append(QStringLiteral("found ") + item.shortVersion + QStringLiteral(" (") + item.version + QStringLiteral(")")
                     + (state.userInitiated ? QString() : QStringLiteral(" scheduled")));
        // Comes after the line is written, because the reply may carry the run on and call this
        // driver again before it returns.
        reply(UpdateChoice::install);
    }
    void showNotes(const QByteArray &notes) override { lines.append(QStringLiteral("notes ") + QString::fromUtf8(notes)); }
    void showNotesFailed(const UpdateError &) override { lines.append(QStringLiteral("notes failed")); }
    void showNotFound(const UpdateError &error, Action acknowledge) override
    {
        lines.append(QStringLiteral("none ") + QString::number(error.code));
        // Acknowledged at once, as if the user had closed the message; the run then goes on to
        // dismiss().
        acknowledge();
    }
    void showError(const UpdateError &error, Action acknowledge) override
    {
        lines.append(QStringLiteral("error ") + QString::number(error.code));
        acknowledge();
    }
    void showDownloadStarted(Action) override { lines.append(QStringLiteral("downloading")); }
    void showDownloadLength(quint64 length) override { lines.append(QStringLiteral("length ") + QString::number(length)); }
    // Each call replaces the count, so after a full download this holds the size of the archive.
    void showDownloadReceived(quint64 received) override { last = received; }
    void showExtractionStarted() override { lines.append(QStringLiteral("extracting")); }
    void showExtractionProgress(double share) override { extracted = share; }
    // Mirrors showFound: onReady is the last chance for a test to change the root before the new
    // version is switched in.
    void showReadyToInstall(std::function<void(UpdateChoice)> reply) override
    {
        if (onReady)
            onReady();
        lines.append(QStringLiteral("ready"));
        reply(UpdateChoice::install);
    }
    void showInstalling(bool, Action) override { lines.append(QStringLiteral("installing")); }
    void showInstalled(bool relaunched, Action acknowledge) override
    {
        lines.append(relaunched ? QStringLiteral("installed, relaunched") : QStringLiteral("installed"));
        acknowledge();
    }
    // The last line of a run that ends without leaving the application, which is why most tests
    // wait for it.
    void dismiss() override { lines.append(QStringLiteral("dismiss")); }

    quint64 last = 0;
    double extracted = 0;
};

// The application's side of a run: refusal and relaunch are set by a test beforehand, the lists
// are read afterwards. aborted() appends to stopped and errors together, so the same index in both
// means the same error.
class Answers : public UpdaterDelegate {
public:
    QStringList stopped;
    QList<UpdateError> errors;
    QStringList relaunches;
    // Handed out for scheduled checks only. A check the user starts gets nullopt even while this
    // is set.
    std::optional<UpdateError> refusal;
    // Decides how an install ends: false gives the line "installed" and an exit status, true makes
    // the updater try to start the new version.
    bool relaunch = false;
    bool relaunchAfterInstall() override { return relaunch; }
    void willRelaunch() override { relaunches.append(QStringLiteral("will relaunch")); }
    void relaunchFailed() override { relaunches.append(QStringLiteral("relaunch failed")); }
    std::optional<UpdateError> refuseCheck(CheckKind kind) override
    {
        return kind == CheckKind::scheduled ? refusal : std::nullopt;
    }
    void aborted(const UpdateError &error) override
    {
        stopped.append(error.description);
        errors.append(error);
    }
};

// Each test gets its own root, server, driver and delegate. An updater is a local of the test
// body, so it is destroyed before the driver, answers and defaults it was built with.
class UpdaterRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Named after the running test, so that two tests do not share a root.
        root = TestMain::scratch() + QStringLiteral("/updater-") + name;
        // Tests compare the listing of the whole root, so what an earlier run left there has to go
        // first.
        QDir(root).removeRecursively();
        QDir().mkpath(root + QStringLiteral("/versions/1.2-34/bin"));
        QFile program(root + QStringLiteral("/versions/1.2-34/bin/quillory"));
        // Opening for writing creates the program as an empty file. The link made next is relative
        // to the root, and the modes are set outright so that the umask has no say: a versions
        // folder that others can write to ends a run with error 9.
        program.open(QIODevice::WriteOnly);
        ::symlink("versions/1.2-34", QFile::encodeName(root + QStringLiteral("/current")).constData());
        ::chmod(QFile::encodeName(root).constData(), 0700);
        ::chmod(QFile::encodeName(root + QStringLiteral("/versions/")).constData(), 0700);
        // The preferences lie beside the root, not in it, so writing them does not change
        // treeListing(root).
        defaults = std::make_unique<Defaults>(root + QStringLiteral(".plist"));
        // Info.plist has to name the same version as the signed feed item; an archive that says
        // otherwise is turned down with badArchive.
        archive = UpdateSigning::tar({{QStringLiteral("bin/quillory"), "#!/bin/sh\n", UpdateSigning::Entry::Kind::file, 0755},
                                      {QStringLiteral("Info.plist"), info, UpdateSigning::Entry::Kind::file, 0644}});
        server.set(QStringLiteral("/q-1.3.tar"), archive);
        // The feed is made from the archive's own bytes. A test that replaces the archive must
        // therefore set it on the server and offer a new feed as well.
        offer(UpdateSigning::feed(QStringLiteral("35"), QStringLiteral("1.3"), QStringLiteral("q-1.3.tar"), archive));
    }

    // Publishes a feed and its signature side by side. Without a signature the feed is signed with
    // the fixture's key, so even an odd feed passes the signature check; a test passes its own to
    // publish one that does not match.
    void offer(const QByteArray &feed, std::optional<QByteArray> signature = std::nullopt)
    {
        server.set(QStringLiteral("/feed.json"), feed);
        server.set(QStringLiteral("/feed.json.sig"), signature.value_or(signing.sign(feed)));
    }

    // Gives a started updater that believes it is 1.2 (34) and runs from the root. Everything the
    // run depends on at its start, such as defaults or a scoped clock, must be in place before
    // this call.
    std::unique_ptr<Updater> started(const QString &feedAddress = QString())
    {
        auto updater = std::make_unique<Updater>(driver, answers, *defaults);
        Updater::Setup setup;
        // Dereferenced without a check: SetUp must have laid out the versions folder and the
        // program first.
        setup.root = *InstallRoot::containing(root + QStringLiteral("/versions/1.2-34/bin/quillory"));
        setup.publicKey = QByteArray::fromBase64(signing.publicKey());
        setup.feedAddress = feedAddress.isEmpty() ? server.address(QStringLiteral("/feed.json")) : feedAddress;
        // The build number, which the feed's "version" is set against: 35 is newer than 34, and 34
        // offers nothing. The short version is the one shown to people.
        setup.version = QStringLiteral("34");
        setup.shortVersion = QStringLiteral("1.2");
        EXPECT_EQ(updater->start(setup), std::nullopt);
        // Records the status instead of ending the process, which would take the test program with
        // it.
        updater->setLeave([this](int status) { left = status; });
        return updater;
    }

    // What a release of 1.3 (35) carries.
    const QByteArray info = UpdateSigning::infoPlist(QStringLiteral("35"), QStringLiteral("1.3"));
    QString root;
    UpdateSigning signing;
    FeedServer server;
    QByteArray archive;
    std::unique_ptr<Defaults> defaults;
    RecordingDriver driver;
    Answers answers;
    // Empty as long as the updater has not asked the application to end. EXPECT_FALSE(left) thus
    // asks whether there is a status at all, and a status of 0 would fail it.
    std::optional<int> left;
};

} // namespace

TEST_F(UpdaterRun, AUserCheckInstallsTheNewerVersionAndEndsTheApplication)
{
    // What a download that was killed midway leaves behind goes with the next install.
    QDir().mkpath(root + QStringLiteral("/versions/.staging-Ab12Cd/content/bin"));
    QFile partial(root + QStringLiteral("/versions/.staging-Ab12Cd/archive"));
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.write(QByteArray(4096, 'x'));
    partial.close();
    auto updater = started();
    updater->checkForUpdates();
    // A successful install without a relaunch ends by leaving, not with a "dismiss" line, so the
    // exit status is what to wait for.
    ASSERT_TRUE(TestLoop::until([&] { return left.has_value(); }));
    EXPECT_EQ(*left, 0);
    EXPECT_EQ(driver.lines, (QStringList{QStringLiteral("checking"), QStringLiteral("found 1.3 (35)"), QStringLiteral("notes Faster."),
                                         QStringLiteral("downloading"), QStringLiteral("length ") + QString::number(archive.size()),
                                         QStringLiteral("extracting"), QStringLiteral("ready"), QStringLiteral("installing"),
                                         QStringLiteral("installed")}));
    EXPECT_EQ(driver.last, quint64(archive.size()));
    // Three things at once: current points to the new version, the old version is still there, and
    // the leftover staging folder is gone along with the run's own.
    EXPECT_EQ(treeListing(root), (QStringList{QStringLiteral("/current -> /versions/1.3-35"), QStringLiteral("/versions/"),
                                          QStringLiteral("/versions/1.2-34/"), QStringLiteral("/versions/1.2-34/bin/"),
                                          QStringLiteral("/versions/1.2-34/bin/quillory"), QStringLiteral("/versions/1.3-35/"),
                                          QStringLiteral("/versions/1.3-35/Info.plist"), QStringLiteral("/versions/1.3-35/bin/"),
                                          QStringLiteral("/versions/1.3-35/bin/quillory")}));
    EXPECT_TRUE(answers.stopped.isEmpty());
}

TEST_F(UpdaterRun, ANewVersionThatCannotBeStartedIsReportedAndThisCopyRunsOn)
{
    // Executable, but no program the system can start.
    archive = UpdateSigning::tar({{QStringLiteral("bin/quillory"), "not a program", UpdateSigning::Entry::Kind::file, 0755},
                                  {QStringLiteral("Info.plist"), info}});
    // SetUp has already served another archive under this name, so both the bytes and the feed
    // describing them are replaced before the updater starts.
    server.set(QStringLiteral("/q-1.3.tar"), archive);
    offer(UpdateSigning::feed(QStringLiteral("35"), QStringLiteral("1.3"), QStringLiteral("q-1.3.tar"), archive));
    answers.relaunch = true;
    auto updater = started();
    updater->checkForUpdates();
    ASSERT_TRUE(TestLoop::until([&] { return driver.lines.contains(QStringLiteral("dismiss")); }));
    // Only the tail matters here: the install is reported first, and the failed start follows as
    // error 11.
    EXPECT_EQ(driver.lines.mid(driver.lines.indexOf(QStringLiteral("installed, relaunched"))),
              (QStringList{QStringLiteral("installed, relaunched"), QStringLiteral("error 11"), QStringLiteral("dismiss")}));
    EXPECT_EQ(answers.relaunches, (QStringList{QStringLiteral("will relaunch"), QStringLiteral("relaunch failed")}));
    EXPECT_EQ(answers.stopped.size(), 1);
    EXPECT_FALSE(left);
    // Installed all the same: the next start is the new version.
    EXPECT_EQ(QFile::symLinkTarget(root + QStringLiteral("/current")), root + QStringLiteral("/versions/1.3-35"));
}

TEST_F(UpdaterRun, NothingNewerIsSaidAndAcknowledged)
{
    // The same build as the running one, 34, so the run stops after the feed and the archive is
    // not asked for.
    offer(UpdateSigning::feed(QStringLiteral("34"), QStringLiteral("1.2"), QStringLiteral("q-1.3.tar"), archive));
    auto updater = started();
    updater->checkForUpdates();
    ASSERT_TRUE(TestLoop::until([&] { return driver.lines.contains(QStringLiteral("dismiss")); }));
    EXPECT_EQ(driver.lines, (QStringList{QStringLiteral("checking"), QStringLiteral("none 1"), QStringLiteral("dismiss")}));
    EXPECT_FALSE(updater->busy());
}

TEST_F(UpdaterRun, WhatIsNotWhatWasSignedNeverInstallsAndLeavesTheRootAsItWas)
{
    // Taken once for all cases. Every case has to leave the root exactly like this, so nothing is
    // tidied between them.
    const QStringList before = treeListing(root);
    QByteArray tampered = archive;
    // Flips one bit and keeps the length, so only the content of the download differs from what
    // the feed was made from.
    tampered[512] = char(tampered.at(512) ^ 1);
    const QByteArray good = UpdateSigning::feed(QStringLiteral("35"), QStringLiteral("1.3"), QStringLiteral("q-1.3.tar"), archive);
    QByteArray unusable = good;
    // Turns the version from a string into a number. offer() signs the changed text, so the
    // signature holds and the error has to come from reading the item.
    unusable.replace("\"version\":\"35\"", "\"version\":35");
    // The feed describes these bytes correctly; only the Info.plist inside disagrees with the
    // signed version.
    const QByteArray older = UpdateSigning::tar({{QStringLiteral("bin/quillory"), "#!/bin/sh\n", UpdateSigning::Entry::Kind::file, 0755},
                                                 {QStringLiteral("Info.plist"), UpdateSigning::infoPlist(QStringLiteral("1"), QStringLiteral("1.0.0"))}});
    const QByteArray escaping = UpdateSigning::tar({{QStringLiteral("../../outside"), "x"}, {QStringLiteral("bin/quillory"), "x", UpdateSigning::Entry::Kind::file, 0755}, {QStringLiteral("Info.plist"), info}});
    // Without a signature a case is signed with the fixture's key; the first one uses another
    // UpdateSigning than the one whose public key the updater has. Changed bytes of the right
    // length give badArchive, while one byte too many gives unreadable. Two cases also pin part of
    // the message through says.
    const struct {
        const char *why;
        QByteArray feed;
        std::optional<QByteArray> signature;
        QString archivePath;
        QByteArray archiveBytes;
        int code;
        const char *says = "";
    } cases[] = {
        {"a bad signature", good, UpdateSigning().sign(good), QStringLiteral("/q-1.3.tar"), archive, UpdateError::badSignature},
        {"another archive", good, std::nullopt, QStringLiteral("/q-1.3.tar"), tampered, UpdateError::badArchive},
        {"a longer archive", good, std::nullopt, QStringLiteral("/q-1.3.tar"), archive + "x", UpdateError::unreadable},
        {"an entry leaving its folder", UpdateSigning::feed(QStringLiteral("35"), QStringLiteral("1.3"), QStringLiteral("e.tar"), escaping),
         std::nullopt, QStringLiteral("/e.tar"), escaping, UpdateError::badArchive},
        {"a missing archive", UpdateSigning::feed(QStringLiteral("35"), QStringLiteral("1.3"), QStringLiteral("gone.tar"), archive),
         std::nullopt, QStringLiteral("/elsewhere.tar"), archive, UpdateError::unreadable},
        {"a signed item that cannot be used", unusable, std::nullopt, QStringLiteral("/q-1.3.tar"), archive, UpdateError::badFeed,
         "the feed's item 1 has no valid version"},
        {"an archive labelled as another version",
         UpdateSigning::feed(QStringLiteral("35"), QStringLiteral("1.3"), QStringLiteral("old.tar"), older), std::nullopt,
         QStringLiteral("/old.tar"), older, UpdateError::badArchive, "Info.plist says 1.0.0 (1), not the signed 1.3 (35)"},
    };
    for (const auto &one : cases) {
        SCOPED_TRACE(one.why);
        // The driver and delegate live through all rounds, so their records are emptied for each
        // case.
        driver.lines.clear();
        answers.stopped.clear();
        offer(one.feed, one.signature);
        // The first three cases share one path, so each sets its bytes anew. The missing archive
        // is served under a path its feed does not name.
        server.set(one.archivePath, one.archiveBytes);
        auto updater = started();
        updater->checkForUpdates();
        ASSERT_TRUE(TestLoop::until([&] { return driver.lines.contains(QStringLiteral("dismiss")); }));
        EXPECT_EQ(driver.lines.last(1), QStringList{QStringLiteral("dismiss")});
        // Looked for anywhere in the transcript, since cases fail at different stages and have
        // different lines before the error.
        EXPECT_TRUE(driver.lines.contains(QStringLiteral("error ") + QString::number(one.code))) << driver.lines.join(QLatin1Char(',')).toStdString();
        // An assertion, because first() below needs an entry to read.
        ASSERT_EQ(answers.stopped.size(), 1);
        EXPECT_TRUE(answers.stopped.first().contains(QLatin1String(one.says))) << answers.stopped.first().toStdString();
        EXPECT_FALSE(left);
        EXPECT_EQ(treeListing(root), before);
    }
}

TEST_F(UpdaterRun, ARootMadeUnsafeDuringARunIsLeftAsItWas)
{
    const QByteArray versions = QFile::encodeName(root + QStringLiteral("/versions"));
    const QStringList before = treeListing(root);
    // The folder is opened to others once when the update is found and once when it is ready. The
    // second round shows that the check made before staging is repeated before the switch.
    for (const bool atTheSwitch : {false, true}) {
        SCOPED_TRACE(atTheSwitch ? "before the switch" : "before the staging folder");
        driver.lines.clear();
        answers.stopped.clear();
        const auto loosen = [&] { ::chmod(versions.constData(), 0777); };
        // Both hooks are set in each round, so the one from the round before cannot fire again.
        driver.onFound = atTheSwitch ? std::function<void()>() : loosen;
        driver.onReady = atTheSwitch ? loosen : std::function<void()>();
        auto updater = started();
        updater->checkForUpdates();
        ASSERT_TRUE(TestLoop::until([&] { return driver.lines.contains(QStringLiteral("dismiss")); }));
        EXPECT_TRUE(driver.lines.contains(QStringLiteral("error 9"))) << driver.lines.join(QLatin1Char(',')).toStdString();
        ASSERT_EQ(answers.stopped.size(), 1);
        EXPECT_EQ(answers.stopped.first(), QStringLiteral("The install root is not safe to update: ") + root
                                               + QStringLiteral("/versions can be changed by other users."));
        EXPECT_FALSE(left);
        ::chmod(versions.constData(), 0700);
        // The mode went back to 0700 just above, so the next round starts from a root the updater
        // accepts.
        EXPECT_EQ(treeListing(root), before);
    }
}

TEST_F(UpdaterRun, ARedirectToAClosedPortSaysTheConnectionFailed)
{
    // Listening lets the system pick a free port. Closing the server again leaves a port number
    // that refuses connections.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    server.set(QStringLiteral("/moved.json"),
               FeedServer::Answer{302, {}, {{"Location", "http://127.0.0.1:" + QByteArray::number(port) + "/feed.json"}}});
    auto updater = started(server.address(QStringLiteral("/moved.json")));
    updater->checkForUpdates();
    ASSERT_TRUE(TestLoop::until([&] { return driver.lines.contains(QStringLiteral("dismiss")); }));
    EXPECT_EQ(driver.lines, (QStringList{QStringLiteral("checking"), QStringLiteral("error 5"), QStringLiteral("dismiss")}));
    ASSERT_EQ(answers.errors.size(), 1);
    // The outer error only says 5; the network's own reason hangs below it and is optional, so it
    // is asserted before it is read.
    ASSERT_TRUE(answers.errors.first().underlying);
    EXPECT_EQ(answers.errors.first().underlying->domain, QStringLiteral("QtNetwork"));
    EXPECT_EQ(answers.errors.first().underlying->code, int(QNetworkReply::ConnectionRefusedError));
}

TEST_F(UpdaterRun, AnUpdaterEndedWhileUnpackingStopsItAndLeavesTheRootAsItWas)
{
    // Thousands of small files: the unpacking is still under way when the updater goes.
    QList<UpdateSigning::Entry> entries{{QStringLiteral("bin/quillory"), "#!/bin/sh\n", UpdateSigning::Entry::Kind::file, 0755},
                                        {QStringLiteral("Info.plist"), info}};
    // Spread over folders of a hundred: file 250 becomes share/2/250.
    for (int i = 0; i < 4000; ++i)
        entries.append({QStringLiteral("share/%1/%2").arg(i / 100).arg(i), QByteArray(64, 'x')});
    archive = UpdateSigning::tar(entries);
    server.set(QStringLiteral("/q-1.3.tar"), archive);
    offer(UpdateSigning::feed(QStringLiteral("35"), QStringLiteral("1.3"), QStringLiteral("q-1.3.tar"), archive));
    const QStringList before = treeListing(root);
    auto updater = started();
    updater->checkForUpdates();
    // A share above 0 and below 1 is the window this test needs: unpacking has begun and is not
    // finished when the updater is destroyed.
    ASSERT_TRUE(TestLoop::until([&] { return driver.extracted > 0; }));
    ASSERT_LT(driver.extracted, 1.0);
    updater.reset();
    // Nothing may still write into the root once the pool is idle.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    // Lets events that were queued before the updater went be delivered, so that a late one would
    // show in the listing.
    TestLoop::spin();
    EXPECT_EQ(treeListing(root), before);
    EXPECT_FALSE(left);
}

TEST_F(UpdaterRun, AnUnsafeFeedAddressOrRedirectIsRefused)
{
    // The redirect itself comes from the local server, but it leads to plain http on another host.
    server.set(QStringLiteral("/moved.json"), FeedServer::Answer{302, {}, {{"Location", "http://example.com/feed.json"}}});
    for (const QString &feed : {QStringLiteral("http://example.com/feed.json"), server.address(QStringLiteral("/moved.json"))}) {
        SCOPED_TRACE(feed.toStdString());
        driver.lines.clear();
        auto updater = std::make_unique<Updater>(driver, answers, *defaults);
        Updater::Setup setup;
        setup.root = *InstallRoot::containing(root + QStringLiteral("/versions/1.2-34/bin/quillory"));
        setup.publicKey = QByteArray::fromBase64(signing.publicKey());
        setup.feedAddress = feed;
        setup.version = QStringLiteral("34");
        // start() accepts the address; the refusal comes as error 4 once a check is made.
        ASSERT_EQ(updater->start(setup), std::nullopt);
        updater->checkForUpdates();
        ASSERT_TRUE(TestLoop::until([&] { return driver.lines.contains(QStringLiteral("dismiss")); }));
        EXPECT_EQ(driver.lines, (QStringList{QStringLiteral("checking"), QStringLiteral("error 4"), QStringLiteral("dismiss")}));
    }
    // offer() left a good feed under this path in SetUp, and neither run may fall back to it.
    EXPECT_FALSE(server.requested().contains(QStringLiteral("/feed.json")));
}

TEST_F(UpdaterRun, WithAutomaticChecksOnTheFirstCheckStartsAtTheIntervalWithoutAsking)
{
    VirtualClock clock;
    // Declared after the clock and before the updater, so the updater goes first, then the scope,
    // then the clock they use.
    ScopedClock scoped(clock);
    defaults->set(QStringLiteral("update.automatic"), true);
    auto updater = started();
    // One second short of a day of 86400 seconds. Spinning the loop gives a check that started too
    // early the chance to show itself.
    clock.advance(86399);
    TestLoop::spin();
    EXPECT_FALSE(updater->busy());
    EXPECT_TRUE(server.requested().isEmpty());
    clock.advance(1);
    EXPECT_TRUE(updater->busy());
    ASSERT_TRUE(TestLoop::until([&] { return !driver.lines.isEmpty(); }));
    // The first line of a scheduled run: neither a question nor "checking" comes before it.
    EXPECT_EQ(driver.lines.first(), QStringLiteral("found 1.3 (35) scheduled"));
}

TEST_F(UpdaterRun, ScheduledChecksAskOnceThenFollowTheAnswerOnTheClock)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    auto updater = started();
    clock.advance(86399);
    TestLoop::spin();
    EXPECT_TRUE(driver.lines.isEmpty());
    clock.advance(1);
    EXPECT_EQ(driver.lines, QStringList{QStringLiteral("permission 1.2 (34)")});
    ASSERT_TRUE(driver.pendingPermission);
    // Answering no is stored as update.automatic = false, and a further day then brings neither a
    // second question nor a request.
    driver.pendingPermission({false, false});
    EXPECT_EQ(defaults->boolean(QStringLiteral("update.automatic")), false);
    clock.advance(86400);
    EXPECT_EQ(driver.lines.size(), 1);
    EXPECT_TRUE(server.requested().isEmpty());

    // Refused by the application: skipped without a trace.
    defaults->set(QStringLiteral("update.automatic"), true);
    answers.refusal = UpdateError::of(UpdateError::refused, QStringLiteral("not now"));
    // A refused check uses up its interval without an error line. The next attempt comes a day
    // later, as the last step shows.
    clock.advance(86400);
    TestLoop::spin();
    EXPECT_EQ(driver.lines.size(), 1);
    EXPECT_TRUE(server.requested().isEmpty());

    answers.refusal.reset();
    clock.advance(86400);
    ASSERT_TRUE(TestLoop::until([&] { return left.has_value(); }));
    EXPECT_EQ(driver.lines.mid(1, 2), (QStringList{QStringLiteral("found 1.3 (35) scheduled"), QStringLiteral("notes Faster.")}));
}

} // namespace QUILLORY_UNITY_ID
