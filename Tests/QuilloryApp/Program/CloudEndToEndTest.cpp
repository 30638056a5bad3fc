/*
 * Runs the built quillory program as a child process with its cloud switches and judges it by its
 * "cloud-check: " lines, its exit and what the server then holds. The main test pushes the demo
 * twice, fetches the copy through a receiver, compares it with the items worked out here, and
 * erases it. Its order matters: the account and password come before the first run, the second
 * push needs the first one's copy, and the erase comes last. The other tests expect a refusal. All
 * runs go through run(), whose predicate says when enough has been printed.
 */
#include "CloudAccount.h"
#include "CloudSync/Cloud.h"
#include "CloudSync/WireItem.h"
#include "DavServer.h"
#include "Demo/Demo.h"
#include "Demo/DemoDates.h"
#include "Model/Handles.h"
#include "PlistValue.h"
#include "PrivateKeyring.h"
#include "ReceiverHost.h"
#include "Support/TestMain.h"
#include "Support/Xvfb.h"
#include "Thumbs/Thumbs.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

// Long enough for a start, a push and a send on a loaded machine.
constexpr int runLimit = 120000;

// A zone in which it is now late afternoon: the demo's dates of today are then all in the
// past, so two runs and this test word every item alike.
QString afternoonZone()
{
    // At 15 UTC, east is 2 and the zone "Etc/GMT-2", where it is 17 o'clock. At 1 UTC, east would
    // be 16, which becomes -8: "Etc/GMT+8", where it is 17 o'clock on the day before.
    const int hour = QDateTime::currentDateTimeUtc().time().hour();
    int east = 17 - hour;
    // The Etc zones reach only 14 hours east. With this step the result lies between -9 and 14,
    // and each of those zones exists.
    if (east > 14)
        east -= 24;
    // "Etc/GMT-5" lies five hours east of Greenwich.
    return east == 0 ? QStringLiteral("Etc/GMT") : QStringLiteral("Etc/GMT%1%2").arg(QLatin1Char(east > 0 ? '-' : '+')).arg(std::abs(east));
}

// `exited` is true only for a program that ended by itself and did not crash. When run() had to
// end it, or it never started, `exited` stays false and `status` stays -1.
struct Ran {
    QStringList lines;
    bool exited = false;
    int status = -1;
    QString err;
};

// Runs the program until `done` holds for what it printed (then ends it with SIGTERM) or it
// ends by itself; killed at the time limit.
Ran run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
        const std::function<bool(const QStringList &)> &done)
{
    Ran result;
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
    const QDeadlineTimer deadline(runLimit);
    if (!child.waitForStarted(10000))
        return result;
    QByteArray out;
    while (child.state() == QProcess::Running && !deadline.hasExpired()) {
        // Waits in short steps, so a silent program still has its state and the deadline checked
        // about five times a second.
        child.waitForReadyRead(200);
        out += child.readAllStandardOutput();
        // The predicate gets all output so far, and its last line may be only partly written. The
        // lines returned are therefore split afresh once the program has ended.
        if (done(QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)))
            break;
    }
    // Still running means that the predicate held or the time ran out. The caller tells the two
    // apart by the lines.
    if (child.state() == QProcess::Running) {
        child.terminate();
        if (!child.waitForFinished(20000)) {
            child.kill();
            child.waitForFinished(5000);
        }
    } else {
        // Set only in this branch, so a test can tell a program that refused and left from one
        // that ran on.
        result.exited = child.exitStatus() == QProcess::NormalExit;
        result.status = child.exitCode();
    }
    // Picks up what was printed between the last read and the end.
    out += child.readAllStandardOutput();
    result.lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(child.readAllStandardError());
    return result;
}

// Keeps the order of the lines and drops anything else the program prints, so other output does
// not disturb the counts.
QStringList checkLines(const QStringList &lines)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("cloud-check: ")))
            found.append(line);
    }
    return found;
}

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quillory");
}

// The demo's items that travel: every travelling app is on in a demo run, less what the demo
// keeps private, with their thumbnails as the push makes them.
QHash<Source, QList<Item>> travelling(QStringList &privateIDs)
{
    const Demo demo;
    demo.writeFiles();
    const QStringList marked = Demo::privateIDs();
    // An item is held back in two ways: its own id is marked, or it shares a handle with a marked
    // contact. A message from a private contact's number thus stays behind though its own id is
    // not marked.
    QStringList handles;
    for (const Item &card : demo.items(Source::contacts)) {
        if (marked.contains(card.id))
            handles += card.handles;
    }
    // Both sides go through Handles, so handles are compared by key and not by their spelling.
    const QSet<QString> keys = Handles::keys(handles);
    QHash<Source, QList<Item>> items;
    for (Source source : Cloud::travelling()) {
        QList<Item> kept;
        for (const Item &item : demo.items(source)) {
            const bool byPerson = std::any_of(item.handles.cbegin(), item.handles.cend(),
                                              [&](const QString &handle) { return keys.contains(Handles::key(handle)); });
            if (marked.contains(item.id) || byPerson)
                privateIDs.append(item.id);
            else
                kept.append(item);
        }
        items.insert(source, kept);
    }
    // Thumbnails are filled in last, for the kept items only. They must be there for the
    // comparison with what the receiver fetched.
    return Thumbs::fill(items);
}

QByteArrayList wire(const QHash<Source, QList<Item>> &items)
{
    QByteArrayList encoded;
    for (const QList<Item> &list : items)
        for (const Item &item : list)
            encoded.append(WireItem(item).json());
    // A QHash has no fixed order, so the encoded items are sorted before two sets are compared.
    // Duplicates stay in, so an item that arrives twice makes a difference.
    std::sort(encoded.begin(), encoded.end());
    return encoded;
}

} // namespace

// The demo check on Qt's offscreen display and on an X server with no window manager.
class CloudDemoCheck : public ::testing::TestWithParam<ProgramScreen> {};

TEST_P(CloudDemoCheck, SendsWhatMayTravelOnceAndEraseRemovesIt)
{
    // Without the private keyring this test only starts itself again inside one and returns; the
    // rest happens in that second run. The isRunAgain check stops it from starting itself over and
    // over when the keyring fails.
    if (!PrivateKeyring::here()) {
        ASSERT_FALSE(PrivateKeyring::isRunAgain()) << "the private keyring did not start";
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite and test names of a parameterised test include its prefix and its parameter,
        // so only this screen's case is run again.
        PrivateKeyring::runAgain(QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(test->name()), 280);
        return;
    }
    ASSERT_TRUE(QFileInfo(program()).isExecutable()) << program().toStdString();
    const ProgramDisplay screen(GetParam());
    ASSERT_TRUE(screen.problem().isEmpty()) << screen.problem().toStdString();
    DavServer server;
    // The account as the user sets it up: the share in the account file, the password in the keyring.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(CloudAccount::file()).path()));
    {
        // The inner block closes the file, so its content is on disk before the program reads it.
        QFile account(CloudAccount::file());
        ASSERT_TRUE(account.open(QIODevice::WriteOnly | QIODevice::Truncate));
        account.write(QJsonDocument(QJsonObject{{QStringLiteral("url"), server.url()}, {QStringLiteral("user"), DavServer::user}})
                          .toJson());
    }
    // The password stored with the command the README gives.
    ASSERT_EQ(PrivateKeyring::storeWithSecretTool(QStringLiteral("Quillory cloud account"), CloudAccount::keychainService,
                                                  DavServer::user, DavServer::password),
              QString());

    // Worked out once and used for the program and the test alike. A second call after the hour
    // has turned could give another zone.
    const QString zone = afternoonZone();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), zone);
    screen.into(environment);
    // Must be in force before travelling() builds the items; with other dates the encoded items
    // would not match those sent.
    DemoDates::ScopedZone demoZone{QTimeZone(zone.toUtf8())};
    QStringList privateIDs;
    const QHash<Source, QList<Item>> expected = travelling(privateIDs);
    qsizetype n = 0;
    for (const QList<Item> &list : expected)
        n += list.size();
    ASSERT_GT(n, 0);
    // With no private items, the loop that looks for them on the receiver would prove nothing.
    ASSERT_FALSE(privateIDs.isEmpty());

    // A push prints two such lines, the plan and then the result, so the run may end at the
    // second.
    const auto sent = [](const QStringList &lines) { return checkLines(lines).size() >= 2; };
    const QStringList demoCheck{QStringLiteral("--demo"), QStringLiteral("--cloud-check")};
    const Ran first = run(program(), demoCheck, environment, sent);
    ASSERT_GE(checkLines(first.lines).size(), 2) << first.lines.join(QLatin1Char('\n')).toStdString() << first.err.toStdString();
    EXPECT_EQ(checkLines(first.lines).mid(0, 2),
              (QStringList{QStringLiteral("cloud-check: %1 items, %1 to save, 0 to delete, held []").arg(n),
                           QStringLiteral("cloud-check: sent, server holds %1").arg(n)}))
        << first.err.toStdString();
    // The program was still running when the second line came, so it was run() that ended it.
    EXPECT_FALSE(first.exited) << "the check runs on until it is ended";

    // The same command against the copy that the first run left: the item count is the same but
    // there is nothing to save, so nothing is sent twice.
    const Ran second = run(program(), demoCheck, environment, sent);
    ASSERT_GE(checkLines(second.lines).size(), 2) << second.lines.join(QLatin1Char('\n')).toStdString() << second.err.toStdString();
    EXPECT_EQ(checkLines(second.lines).mid(0, 2),
              (QStringList{QStringLiteral("cloud-check: %1 items, 0 to save, 0 to delete, held []").arg(n),
                           QStringLiteral("cloud-check: sent, server holds %1").arg(n)}));

    // A receiver with a folder of its own, so what it holds after the fetch came from the server
    // and not from the program's files.
    ReceiverHost phone(TestMain::scratch() + QStringLiteral("/phone"));
    ASSERT_TRUE(phone.receiver);
    phone.fetch();
    QHash<Source, QList<Item>> received;
    for (Source source : Cloud::travelling())
        received.insert(source, phone.index.all(source));
    // Compares whole encoded items and not only ids, so a changed field or thumbnail fails too.
    EXPECT_EQ(wire(received), wire(expected));
    // Looks up each private item by its id, so a failure names the one that got out.
    for (const QString &id : std::as_const(privateIDs))
        EXPECT_FALSE(phone.index.item(id)) << id.toStdString();

    // The folder must be there before the erase. Otherwise a wrong path would make the last check
    // pass by itself.
    const QString zoneFolder = server.path(Cloud::container + QStringLiteral("/Development/") + Cloud::zoneName);
    ASSERT_TRUE(QFileInfo(zoneFolder).isDir());
    const Ran erase = run(program(), {QStringLiteral("--demo"), QStringLiteral("--cloud-erase")}, environment,
                          [](const QStringList &lines) { return !checkLines(lines).isEmpty(); });
    EXPECT_EQ(checkLines(erase.lines), QStringList{QStringLiteral("cloud-check: erased")}) << erase.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(zoneFolder));
}

// The screen's name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, CloudDemoCheck, ::testing::ValuesIn(programScreens),
                         [](const ::testing::TestParamInfo<ProgramScreen> &info) { return std::string(info.param.name); });

TEST(CloudEndToEndTest, AProductionCopyRefusesTheDemoCheck)
{
    ASSERT_TRUE(QFileInfo(program()).isExecutable()) << program().toStdString();
    const QString app = TestMain::scratch() + QStringLiteral("/production");
    ASSERT_TRUE(QDir().mkpath(app));
    const QString copy = app + QStringLiteral("/quillory");
    // QFile::copy does not overwrite, so this fails if a copy is already there.
    ASSERT_TRUE(QFile::copy(program(), copy));
    // The plist goes beside the copied program and marks that copy as a Production one; the built
    // program itself is not touched.
    QFile plist(app + QStringLiteral("/Info.plist"));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    plist.write(PlistValue::binary(QVariantMap{
        {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.pemvar.quillory")},
        {QStringLiteral("com.apple.developer.icloud-container-identifiers"), QStringList{Cloud::container}},
        {QStringLiteral("com.apple.developer.icloud-container-environment"), QStringLiteral("Production")},
    }));
    // Closed before the run, so the program finds the whole plist on disk.
    plist.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The predicate never holds, so run() returns only when the copy ends by itself or the time
    // limit is reached. `exited` tells which.
    const Ran refused = run(copy, {QStringLiteral("--demo"), QStringLiteral("--cloud-check")}, environment,
                            [](const QStringList &) { return false; });
    EXPECT_TRUE(refused.exited) << refused.err.toStdString();
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.lines, QStringList{QStringLiteral("cloud-check: REFUSED: this copy is signed for iCloud Production, where "
                                                        "the real sync lives. Demo sends need a Development build.")});
}
TEST(CloudEndToEndTest, TheCloudSwitchesWithoutDemoEndTheRunBeforeItStarts)
{
    ASSERT_TRUE(QFileInfo(program()).isExecutable()) << program().toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Each switch is tried alone, and the refusal must name the one that was given.
    for (const QString &option : {QStringLiteral("--cloud-check"), QStringLiteral("--cloud-erase")}) {
        SCOPED_TRACE(option.toStdString());
        // An ordinary run would open its window and go on until the run's time limit ends it.
        const Ran refused = run(program(), {option}, environment, [](const QStringList &) { return false; });
        EXPECT_TRUE(refused.exited) << refused.err.toStdString();
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.lines, QStringList{QStringLiteral("cloud-check: REFUSED: ") + option +
                                             QStringLiteral(" runs only with --demo, so a check never sends or erases the real copy in iCloud.")});
    }
}
} // namespace QUILLORY_UNITY_ID
