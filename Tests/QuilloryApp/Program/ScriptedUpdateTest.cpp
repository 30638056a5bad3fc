/*
 * Drives the built quillory program through updates of itself and judges them by its "update: "
 * lines, exit status and files. SetUp lays out an install root, offer puts a signed feed and an
 * archive on a server in this process, and test or run starts the program while this process's
 * event loop answers its requests. The offer must therefore be in place before the run. The
 * installed Info.plist carries the public key of signing, so a feed signed by stranger has to be
 * refused. ScriptedUpdateOn repeats some cases on several displays.
 */
#include "Agent/InstanceLock.h"
#include "Fixtures/QtPrinters.h"
#include "PlistValue.h"
#include "PrivateBus.h"
#include "Shell/SingleInstance.h"
#include "Support/FeedServer.h"
#include "Support/TestLoop.h"
#include "Support/TestMain.h"
#include "Support/TreeListing.h"
#include "Support/UpdateSigning.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Long enough for a demo start on a loaded machine.
constexpr int runLimit = 90000;

// SetUp copies each of these from the folder of the test program, so all of them must be built
// before the tests run.
const QStringList programs{QStringLiteral("quillory"), QStringLiteral("quillory-mcp"), QStringLiteral("quillory-script"),
                           QStringLiteral("quillory-shortcuts")};

// The file's whole content; one that cannot be opened gives the same empty result as an empty
// file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here leaves only this function: the failure is recorded, but the caller goes on.
// The permissions are set last, once the bytes are written.
void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    file.setPermissions(permissions);
}

// What a run left behind. The defaults describe a program that did not start; one stopped at its
// limit keeps status -1 and finished false but still has its output. A crash also leaves finished
// false, so tests check finished before they trust status.
struct Ran {
    int status = -1;
    bool finished = false;
    QStringList lines;
    QString err;
};

// A scratch install root made of the built programs at version 1.2 (34), whose bundle pins the
// test's own update key, and a signed feed on loopback served by this process.
class ScriptedUpdate : public ::testing::Test {
protected:
    // Lays out root/versions/1.2-34 with the programs and an Info.plist, points root/current at
    // it, and gives the program folders of its own under base.
    void SetUp() override
    {
        // A parameterised case's name ends in "/" and its screen.
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).replace(QLatin1Char('/'), QLatin1Char('-'));
        base = TestMain::scratch() + QStringLiteral("/update-") + name;
        root = base + QStringLiteral("/root");
        const QString bin = root + QStringLiteral("/versions/1.2-34/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        for (const QString &program : programs) {
            const QString built = QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
            ASSERT_TRUE(QFile::copy(built, bin + QLatin1Char('/') + program)) << built.toStdString();
        }
        writeFile(root + QStringLiteral("/versions/1.2-34/Info.plist"), info(QStringLiteral("1.2"), QStringLiteral("34")));
        // The target is relative to root, so current/bin/quillory leads to
        // versions/1.2-34/bin/quillory. The modes set next shut other users out of root and
        // versions; the last test opens versions to the group and expects the updater to decline.
        ASSERT_EQ(::symlink("versions/1.2-34", QFile::encodeName(root + QStringLiteral("/current")).constData()), 0);
        ::chmod(QFile::encodeName(root).constData(), 0700);
        ::chmod(QFile::encodeName(root + QStringLiteral("/versions")).constData(), 0700);

        for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = base + QLatin1Char('/') + QString::fromLatin1(variable).toLower();
            ASSERT_TRUE(QDir().mkpath(folder));
            environment.insert(QString::fromLatin1(variable), folder);
        }
        // Only a default: ScriptedUpdateOn puts its own display over it afterwards.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Nothing is created here. The path goes into the new version's Info.plist, and the file
        // appears only when that copy is started and writes its line.
        probe = base + QStringLiteral("/probe.txt");
    }

    // The Info.plist of a version as a binary property list. Both the installed and the offered
    // versions carry the public key of signing; withProbe adds the path where a started copy
    // reports itself.
    QByteArray info(const QString &shortVersion, const QString &version, bool withProbe = false) const
    {
        QVariantMap values{{QStringLiteral("CFBundleShortVersionString"), shortVersion},
                           {QStringLiteral("CFBundleVersion"), version},
                           {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.pemvar.quillory")},
                           {QStringLiteral("QuilloryUpdateKey"), QString::fromLatin1(signing.publicKey())}};
        if (withProbe)
            values.insert(QStringLiteral("QuilloryUpdateProbe"), probe);
        return PlistValue::binary(values);
    }

    // Version 1.3 (35): the built program, or a small stand-in when it is never started. A
    // probing copy only writes its version line; one that does not starts as a run of its own.
    QByteArray newer(bool runnable = false, bool probing = true) const
    {
        using Kind = UpdateSigning::Entry::Kind;
        // Only the two relaunch cases ask for the real program; in the others the new copy is put
        // in place but not started.
        const QByteArray program = runnable ? fileBytes(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"))
                                            : QByteArray("#!/bin/sh\nexit 0\n");
        // The folder comes before the file inside it, and the program has its run bit, without
        // which the update is refused, as one of the cases below shows.
        return UpdateSigning::tar({{QStringLiteral("bin/"), {}, Kind::folder, 0755},
                                   {QStringLiteral("bin/quillory"), program, Kind::file, 0755},
                                   {QStringLiteral("Info.plist"), info(QStringLiteral("1.3"), QStringLiteral("35"), probing)}});
    }

    // Serves archive at /q.tar under a feed that offers it as version, signed with the test's key
    // or, when foreign, with another.
    void offer(const QByteArray &archive, const QString &version = QStringLiteral("35"), bool foreign = false)
    {
        // The short version follows from the build number: 35 is offered as 1.3 and anything else
        // as 1.2. Offering 34 thus describes the version already installed.
        const QByteArray feed = UpdateSigning::feed(version, version == QLatin1String("35") ? QStringLiteral("1.3") : QStringLiteral("1.2"),
                                                    QStringLiteral("q.tar"), archive);
        server.set(QStringLiteral("/feed.json"), feed);
        // The signature covers the exact bytes of the feed, so a test that alters the feed has to
        // sign it again.
        server.set(QStringLiteral("/feed.json.sig"), (foreign ? stranger : signing).sign(feed));
        server.set(QStringLiteral("/q.tar"), archive);
    }

    QString feed() const { return server.address(QStringLiteral("/feed.json")); }

    // Runs program with arguments until it ends, serving the feed meanwhile; stopped after
    // limit milliseconds when it has not ended. Its outputs go to files: a copy it relaunches
    // inherits them and may outlive it, and must not find them closed.
    Ran run(const QString &program, const QStringList &arguments, int limit = runLimit)
    {
        QProcess child;
        child.setProcessEnvironment(environment);
        const QString out = base + QStringLiteral("/out.txt"), err = base + QStringLiteral("/err.txt");
        child.setStandardOutputFile(out);
        child.setStandardErrorFile(err);
        child.start(program, arguments);
        Ran ran;
        // The untouched defaults tell the caller that nothing ran.
        if (!child.waitForStarted(10000))
            return ran;
        // The feed server lives in this process and answers from its event loop. Blocking in
        // waitForFinished here would leave the program waiting for replies that cannot come.
        TestLoop::until([&] { return child.state() == QProcess::NotRunning; }, limit);
        // A program stopped here counts as not finished even when it ends neatly on request. The
        // tests of an ordinary start rely on this branch, since such a program has no reason to
        // end within its 5 s.
        if (child.state() != QProcess::NotRunning) {
            child.terminate();
            if (!child.waitForFinished(5000)) {
                child.kill();
                child.waitForFinished(5000);
            }
        } else {
            ran.finished = child.exitStatus() == QProcess::NormalExit;
            ran.status = child.exitCode();
        }
        // QProcess truncates its output files on start, so these hold the output of this run alone
        // although every run in a test uses the same two names.
        ran.lines = QString::fromUtf8(fileBytes(out)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ran.err = QString::fromUtf8(fileBytes(err));
        return ran;
    }

    // Starts whatever version current points to. After a successful update, a second call would
    // therefore run the new copy.
    Ran test(const QStringList &more = {})
    {
        return run(root + QStringLiteral("/current/bin/quillory"), QStringList{QStringLiteral("--demo"), QStringLiteral("--update-test"), feed()} + more);
    }

    // Taken before and after a run to show that the root was left as it was.
    QStringList listing() const { return treeListing(root); }

    // Keeps the updater's lines in their order and drops the program's other output, such as its
    // status line.
    static QStringList updateLines(const Ran &ran)
    {
        QStringList lines;
        for (const QString &line : ran.lines) {
            if (line.startsWith(QLatin1String("update: ")))
                lines.append(line);
        }
        return lines;
    }

    // Two separate keys: the one the installed copy knows, and one it has never been told of.
    UpdateSigning signing;
    UpdateSigning stranger;
    // The test framework makes a new fixture for each test, so the requests this server has seen
    // belong to one test.
    FeedServer server;
    QString base, root, probe;
    // Begins as a copy of the test's own environment; what SetUp does not replace is passed on to
    // the program.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// The cases whose program opens its window, on Qt's offscreen display and on an X server with
// no window manager.
class ScriptedUpdateOn : public ScriptedUpdate, public ::testing::WithParamInterface<ProgramScreen> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.problem().isEmpty()) << screen.problem().toStdString();
        ScriptedUpdate::SetUp();
        // Must come after the base class's SetUp, which would otherwise put the offscreen platform
        // back over this display's settings.
        screen.into(environment);
    }

    // The test framework sets the parameter before it constructs the fixture, so GetParam() can be
    // used here. The display lasts as long as the fixture.
    const ProgramDisplay screen{GetParam()};
};

// The processes running program (a real path), zombies left out.
QList<pid_t> runningCopies(const QString &program)
{
    QList<pid_t> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        // Processes are the entries of /proc whose names are numbers; for others the conversion
        // fails and they are skipped.
        const pid_t pid = pid_t(entry.toInt(&number));
        // The link is resolved to a real path, so program must name the version's own folder: a
        // path through current would match nothing.
        if (!number || QFileInfo(QStringLiteral("/proc/") + entry + QStringLiteral("/exe")).canonicalFilePath() != program)
            continue;
        const QByteArray stat = fileBytes(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        // The state letter follows the command's name, which stands in parentheses and may hold
        // parentheses itself, hence the search for the last one. For "412 (a) b) Z 1" the rest is
        // "Z 1", a zombie.
        if (!stat.mid(stat.lastIndexOf(')') + 1).trimmed().startsWith('Z'))
            found.append(pid);
    }
    return found;
}

// The lines from the found version to the running installer. The case with a hidden window drops
// the first with mid(1), because there another line comes between finding and downloading.
QStringList installLines()
{
    return {QStringLiteral("update: found 1.3 (35)"),    QStringLiteral("update: downloading"),
            QStringLiteral("update: extracting"),        QStringLiteral("update: installing"),
            QStringLiteral("update: installer running")};
}

} // namespace

TEST_F(ScriptedUpdate, NothingNewerEndsWithNone)
{
    // The archive still holds 1.3 (35), but the feed says 34, and it is the feed's version that
    // decides whether there is anything newer.
    offer(newer(), QStringLiteral("34"));
    const QStringList before = listing();
    const Ran ran = test();
    ASSERT_TRUE(ran.finished) << ran.err.toStdString();
    EXPECT_EQ(ran.status, 0);
    const QStringList lines = updateLines(ran);
    ASSERT_EQ(lines.size(), 3) << ran.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("update: from 1.2 (34)"));
    EXPECT_EQ(lines.at(1), QStringLiteral("update: checking"));
    EXPECT_EQ(lines.at(2), QStringLiteral("update: none: Quillory 1.2 (34) is the newest version. [QuilloryUpdater 1]"));
    // The updater's lines belong on standard output, so none may turn up here.
    EXPECT_FALSE(ran.err.contains(QLatin1String("update:")));
    EXPECT_EQ(listing(), before);
}

TEST_F(ScriptedUpdate, ANewerVersionIsInstalledAndMadeCurrentWithTheOldOneKept)
{
    offer(newer());
    const Ran ran = test();
    ASSERT_TRUE(ran.finished) << ran.err.toStdString();
    EXPECT_EQ(ran.status, 0);
    const QStringList expected = QStringList{QStringLiteral("update: from 1.2 (34)"), QStringLiteral("update: checking")} + installLines()
                                 + QStringList{QStringLiteral("update: installed")};
    EXPECT_EQ(updateLines(ran), expected);
    // Qt returns the link's target as an absolute path even when the link itself is relative.
    EXPECT_EQ(QFile::symLinkTarget(root + QStringLiteral("/current")), root + QStringLiteral("/versions/1.3-35"));
    // Hidden entries are listed too, so a working folder left behind by the installation would
    // fail this. The list comes sorted by name.
    EXPECT_EQ(QDir(root + QStringLiteral("/versions")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("1.2-34"), QStringLiteral("1.3-35")}));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/versions/1.2-34/bin/quillory")).isExecutable());
    // Not relaunched: the new copy never ran.
    EXPECT_FALSE(QFileInfo::exists(probe));
}

TEST_F(ScriptedUpdate, ARelaunchStartsTheNewCopy)
{
    // This copy is really started, so it has to be the built program. It carries the probe path
    // and so only writes its version line.
    offer(newer(true));
    const Ran ran = test({QStringLiteral("--update-relaunch")});
    ASSERT_TRUE(ran.finished) << ran.err.toStdString();
    EXPECT_EQ(ran.status, 0);
    const QStringList expected = QStringList{QStringLiteral("update: from 1.2 (34)"), QStringLiteral("update: checking")} + installLines()
                                 + QStringList{QStringLiteral("update: installed"), QStringLiteral("update: relaunching")};
    EXPECT_EQ(updateLines(ran), expected);
    // The new copy is not a child process of this test, so its end cannot be waited for; the file
    // it writes is the sign that it ran.
    ASSERT_TRUE(TestLoop::until([&] { return QFileInfo::exists(probe); }, 30000));
    EXPECT_EQ(QString::fromUtf8(fileBytes(probe)), QStringLiteral("relaunched 1.3 (35)\n"));
}

TEST_P(ScriptedUpdateOn, TheRelaunchedCopyTakesTheLockAndTheBusNameAndKeepsRunning)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << qPrintable(bus.problem);
    // Set before the run, which hands the environment over at its start. On a bus of its own the
    // name cannot already belong to another running Quillory.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
    // The real path, as runningCopies compares it, and not the one through current.
    const QString newProgram = root + QStringLiteral("/versions/1.3-35/bin/quillory");
    // Whatever happens below, no copy of the new version outlives the test.
    const auto stopNewCopies = qScopeGuard([&] {
        for (const pid_t pid : runningCopies(newProgram))
            ::kill(pid, SIGKILL);
    });
    // Without the probe path the relaunched copy starts up as an ordinary run and stays.
    offer(newer(true, false));
    const Ran ran = test({QStringLiteral("--update-relaunch")});
    ASSERT_TRUE(ran.finished) << ran.err.toStdString();
    EXPECT_EQ(ran.status, 0);
    const QStringList lines = updateLines(ran);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("update: relaunching"));

    // The old copy has ended: whoever holds the name and the lock now is the new one.
    const QString name = QString::fromLatin1(SingleInstance::service);
    const QString support = base + QStringLiteral("/xdg_data_home/Quillory");
    const QDBusConnection watcher = bus.connect(QStringLiteral("watcher"));
    ASSERT_TRUE(TestLoop::until([&] { return watcher.interface()->isServiceRegistered(name).value(); }, runLimit))
        << "no Quillory took the bus name; the old copy said: " << ran.err.toStdString();
    // The bus knows which process owns the name. That it is the only copy of the new version shows
    // both who took over and that just one was started.
    const pid_t pid = pid_t(watcher.interface()->servicePid(name).value());
    EXPECT_EQ(runningCopies(newProgram), QList<pid_t>{pid});
    EXPECT_TRUE(InstanceLock::isHeld(support));
    // It stays: nothing it handed over to, nothing that ends it.
    TestLoop::until([] { return false; }, 2000);
    // The same process id as before: it has neither ended nor been replaced by another start.
    EXPECT_EQ(runningCopies(newProgram), QList<pid_t>{pid});
    EXPECT_TRUE(watcher.interface()->isServiceRegistered(name).value());

    // Asked to end, it lets both go.
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    // The name and the lock may be released in either order, so the wait is for both to be gone.
    EXPECT_TRUE(TestLoop::until([&] { return !watcher.interface()->isServiceRegistered(name).value() && !InstanceLock::isHeld(support); },
                                runLimit));
}

TEST_F(ScriptedUpdate, WhatIsNotSafeIsRefusedAndTheRootStaysAsItWas)
{
    using Kind = UpdateSigning::Entry::Kind;
    const QByteArray good = newer();
    QByteArray tampered = good;
    // One flipped bit leaves the length as it was, so only the SHA-256 can give the change away.
    tampered[600] = char(tampered.at(600) ^ 1);
    // This variable hides the method of the same name, which is why the calls here go through
    // this->.
    const QByteArray info = this->info(QStringLiteral("1.3"), QStringLiteral("35"));
    // The program and the Info.plist are in order, so the last entry is what must cause the
    // refusal. The next archive is built in the same way around its symlink.
    const QByteArray escaping = UpdateSigning::tar({{QStringLiteral("bin/quillory"), "#!/bin/sh\n", Kind::file, 0755},
                                                    {QStringLiteral("Info.plist"), info},
                                                    {QStringLiteral("../../escaped"), "x"}});
    const QByteArray linking = UpdateSigning::tar({{QStringLiteral("bin/quillory"), "#!/bin/sh\n", Kind::file, 0755},
                                                   {QStringLiteral("Info.plist"), info},
                                                   {QStringLiteral("bin/quillory-mcp"), "/bin/sh", Kind::symlink, 0777}});
    // Offered as 35 while its own Info.plist says 34: the signature and the hash both hold, and
    // only the comparison of the two versions can refuse it.
    const QByteArray older = UpdateSigning::tar({{QStringLiteral("bin/quillory"), "#!/bin/sh\n", Kind::file, 0755},
                                                 {QStringLiteral("Info.plist"), this->info(QStringLiteral("1.2"), QStringLiteral("34"))}});
    const QByteArray unrunnable = UpdateSigning::tar({{QStringLiteral("bin/quillory"), "#!/bin/sh\n", Kind::file, 0644},
                                                      {QStringLiteral("Info.plist"), info}});
    // Listening without a port number makes the system pick a free one. Closed again, it is a port
    // where a connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    // One row for each refusal: why labels a failure, serve prepares the server, an empty feed
    // means the usual address, and reason is a text the last line must contain. The rows share one
    // server, so each serve puts back what the row before it changed.
    const struct {
        const char *why;
        std::function<void()> serve;
        QString feed;
        const char *reason;
    } cases[] = {
        {"a bad signature", [&] { offer(good, QStringLiteral("35"), true); }, {}, "not signed with Quillory's key"},
        {"a hash mismatch",
         [&] {
             offer(good);
             server.set(QStringLiteral("/q.tar"), tampered);
         },
         {}, "length or SHA-256 differs"},
        {"a ../ entry", [&] { offer(escaping); }, {}, "an entry leaves its folder"},
        {"a symlink entry", [&] { offer(linking); }, {}, "not a plain file or folder"},
        {"an http feed elsewhere", [&] { offer(good); }, QStringLiteral("http://updates.example.com/feed.json"), "not one Quillory trusts"},
        {"a 404", [&] { offer(good); }, server.address(QStringLiteral("/missing.json")), "[HTTP 404]"},
        {"a signed item that cannot be used",
         [&] {
             // The version becomes a number instead of a string, and the feed is signed after the
             // change. The signature therefore holds and the item itself is what gets refused.
             QByteArray feed = UpdateSigning::feed(QStringLiteral("35"), QStringLiteral("1.3"), QStringLiteral("q.tar"), good);
             feed.replace("\"version\":\"35\"", "\"version\":35");
             server.set(QStringLiteral("/feed.json"), feed);
             server.set(QStringLiteral("/feed.json.sig"), signing.sign(feed));
         },
         {}, "the feed's item 1 has no valid version"},
        {"a program without its run bit", [&] { offer(unrunnable); }, {}, "bin/quillory cannot be run: it lacks its run bit"},
        {"a redirect to a closed port",
         [&] {
             offer(good);
             // Error 1 in QtNetwork is a refused connection, so the expected reason shows that the
             // redirect was followed to the closed port.
             server.set(QStringLiteral("/moved.json"),
                        FeedServer::Answer{302, {}, {{"Location", "http://127.0.0.1:" + QByteArray::number(closedPort) + "/feed.json"}}});
         },
         server.address(QStringLiteral("/moved.json")), "[QtNetwork 1]"},
        // Last: where it is not refused, it installs, and the cases after it would run that copy.
        {"an archive labelled as an older version", [&] { offer(older); }, {}, "Info.plist says 1.2 (34), not the signed 1.3 (35)"},
    };
    // Taken once for all rows: each must leave the root as it was, so every row is compared with
    // the same listing.
    const QStringList before = listing();
    for (const auto &one : cases) {
        SCOPED_TRACE(one.why);
        one.serve();
        const Ran ran = run(root + QStringLiteral("/current/bin/quillory"),
                            {QStringLiteral("--demo"), QStringLiteral("--update-test"), one.feed.isEmpty() ? feed() : one.feed});
        ASSERT_TRUE(ran.finished) << ran.err.toStdString();
        // A refusal ends with 3, while an update that is installed or not needed ends with 0 and
        // an updater that cannot start with 1.
        EXPECT_EQ(ran.status, 3);
        const QStringList lines = updateLines(ran);
        // Guards the access to the last line but one just below.
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QLatin1String("update: aborted: "))) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines.last().startsWith(QLatin1String("update: refused: "))) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines.last().contains(QLatin1String(one.reason))) << lines.last().toStdString();
        EXPECT_EQ(listing(), before);
        // The listing covers only root. From a folder directly in root, ../../escaped would land
        // here, beside it.
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/escaped")));
    }
}

TEST_P(ScriptedUpdateOn, WhileHiddenTheCallsAreHeldAndReleasedAfterTheReveal)
{
    offer(newer());
    const Ran ran = test({QStringLiteral("--update-hide")});
    ASSERT_TRUE(ran.finished) << ran.err.toStdString();
    EXPECT_EQ(ran.status, 0);
    // The calls for the found version and its notes are held back while the window is hidden. The
    // found line appears only after them, just before the window is shown, and the download
    // follows the reveal.
    QStringList expected{QStringLiteral("update: from 1.2 (34)"),
                         QStringLiteral("update: checking"),
                         QStringLiteral("update: hidden"),
                         QStringLiteral("update: held while hidden: found"),
                         QStringLiteral("update: held while hidden: notes"),
                         QStringLiteral("update: checks asked while hidden: 0"),
                         QStringLiteral("update: found 1.3 (35)"),
                         QStringLiteral("update: shown")};
    expected += installLines().mid(1);
    expected.append(QStringLiteral("update: installed"));
    EXPECT_EQ(updateLines(ran), expected);
}

// The screen's name ends the test's name after a slash, which SetUp turns into a dash for the
// folder.
INSTANTIATE_TEST_SUITE_P(Screens, ScriptedUpdateOn, ::testing::ValuesIn(programScreens),
                         [](const ::testing::TestParamInfo<ProgramScreen> &info) { return std::string(info.param.name); });

TEST_F(ScriptedUpdate, OutsideAnInstallRootThereIsNoUpdater)
{
    offer(newer());
    // Started from the build folder, which lacks the versions and current layout of an install
    // root.
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/quillory");
    const Ran demo = run(built, {QStringLiteral("--demo"), QStringLiteral("--update-test"), feed()});
    ASSERT_TRUE(demo.finished) << demo.err.toStdString();
    EXPECT_EQ(demo.status, 1);
    EXPECT_EQ(updateLines(demo),
              QStringList{QStringLiteral("update: could not start: Quillory is not running from an install root, so it cannot update itself.")});

    // Without --demo there is no test: nothing is said, whatever happens in the first 5 s.
    const Ran ordinary = run(built, {QStringLiteral("--update-test"), feed()}, 5000);
    EXPECT_EQ(updateLines(ordinary), QStringList());
    EXPECT_FALSE(ordinary.err.contains(QLatin1String("update:")));
    EXPECT_FALSE(ordinary.err.contains(QLatin1String("updates: ")));
    // Covers both runs: neither the demo nor the ordinary one asked the server for anything.
    EXPECT_TRUE(server.requested().isEmpty());
}

TEST_F(ScriptedUpdate, AnInstalledCopyInAGroupWritableRootSaysOnceWhyItNeverUpdates)
{
    ::chmod(QFile::encodeName(root + QStringLiteral("/versions")).constData(), 0770);
    // Stopped after 5 s, so status and finished say nothing here and only its error output is
    // judged.
    const Ran ordinary = run(root + QStringLiteral("/current/bin/quillory"), {}, 5000);
    const QString line = QStringLiteral("updates: The install root is not safe to update: ") + root
                         + QStringLiteral("/versions can be changed by other users.\n");
    // Counted rather than merely searched for, so that a repeated message fails as well.
    EXPECT_EQ(ordinary.err.count(line), 1) << ordinary.err.toStdString();
    EXPECT_TRUE(server.requested().isEmpty());
}

} // namespace QUILLORY_UNITY_ID
