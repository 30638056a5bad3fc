/*
 * Tests how CloudDatabase turns record, zone and listing calls into WebDAV requests, and answers
 * or broken connections into CloudError codes. Many tests start a loopback server with a fixed
 * answer, point a database at it through databaseAt() and read the code with codeOf() or the whole
 * error with errorOf(). Sealing is tested with no server at all. The fixture at the end runs
 * against a DavServer instead, whose folders are removed on disk to bring about the missing zone
 * and container.
 */
#include "Clock.h"
#include "CloudSync/Cloud.h"
#include "CloudSync/CloudDatabase.h"
#include "DavServer.h"
#include "LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// Declared before databaseAt(), whose default argument uses it; a test that needs another key
// passes its own.
const QByteArray key(CloudDatabase::keyLength, 'k');
// A record's name has 64 characters in lower case; tests below spoil this one by upper case, by
// cutting it to 63 and by adding a suffix.
const QString recordA = QString(64, QLatin1Char('a'));
const QString recordB = QString(64, QLatin1Char('b'));

CloudDatabase databaseAt(const QString &url, double timeout = 5, const QByteArray &recordKey = key)
{
    return CloudDatabase({QUrl(url), DavServer::user, DavServer::password}, text("Development"), recordKey, timeout);
}

// The code of the CloudError the call throws; 0 when it throws none.
int codeOf(const std::function<void()> &call)
{
    // An exception of another type is not caught here and fails the test.
    try {
        call();
    } catch (const CloudError &error) {
        return error.code();
    }
    return 0;
}

CloudError errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const CloudError &error) {
        return error;
    }
    // A call that ought to throw and didn't fails the test here; the empty error lets the caller
    // run on to its own checks.
    ADD_FAILURE() << "no CloudError";
    return CloudError(0, QString());
}

// A share whose zone exists and whose record requests all get one answer.
LoopbackServer::Handler recordsAnswer(LoopbackServer::Answer answer)
{
    return [answer](const LoopbackServer::Request &request) {
        // Needed for the 404 cases: a missing record, zone and container have different codes, and
        // this empty 207 shows the zone is there, so a 404 on the record stays unknownItem.
        if (request.method == "PROPFIND")
            return LoopbackServer::reply(207, "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"/>");
        return answer;
    };
}

TEST(CloudDatabaseTest, EachServerAnswerBecomesItsCode)
{
    // 409 is WebDAV's answer to a PUT whose parent folder is missing, hence zoneNotFound. Statuses
    // with no code of their own, such as 500, 400 and 301, fall to serverRejectedRequest.
    const QList<std::pair<int, int>> table{
        {401, CloudError::notAuthenticated},    {403, CloudError::managedAccountRestricted},
        {404, CloudError::unknownItem},         {409, CloudError::zoneNotFound},
        {423, CloudError::zoneBusy},            {429, CloudError::requestRateLimited},
        {503, CloudError::serviceUnavailable},  {507, CloudError::quotaExceeded},
        {500, CloudError::serverRejectedRequest}, {400, CloudError::serverRejectedRequest},
        {301, CloudError::serverRejectedRequest},
    };
    for (const auto &[status, code] : table) {
        LoopbackServer server(recordsAnswer(LoopbackServer::reply(status)));
        const CloudDatabase database = databaseAt(server.url(QStringLiteral("/dav/")));
        EXPECT_EQ(codeOf([&] { database.fetchRecord(recordA); }), code) << status;
        EXPECT_EQ(codeOf([&] { database.deleteRecord(recordA); }), code) << status;
        // A save that finds no folder is a missing zone, whatever the server calls it.
        const int saveCode = status == 404 ? int(CloudError::zoneNotFound) : code;
        // The last argument is the tag the caller last knew; nullopt means a new record.
        EXPECT_EQ(codeOf([&] { database.saveRecord({recordA, Cloud::recordType, QByteArray("{}"), std::nullopt}, std::nullopt); }),
                  saveCode)
            << status;
    }
}

TEST(CloudDatabaseTest, RequestsCarryTheAccountAndAskForTheRecordPath)
{
    LoopbackServer server(recordsAnswer(LoopbackServer::reply(404)));
    const CloudDatabase database = databaseAt(server.url(QStringLiteral("/dav/")));
    EXPECT_EQ(codeOf([&] { database.fetchRecord(recordA); }), CloudError::unknownItem);
    // The GET goes out first; a look at the zone to explain the 404 can only come after it.
    const LoopbackServer::Request first = server.requests().first();
    EXPECT_EQ(first.method, "GET");
    // The path is made of the base URL, container, environment, zone and record name.
    EXPECT_EQ(first.path, "/dav/iCloud.com.pemvar.quillory/Development/Quillory/" + recordA.toLatin1());
    EXPECT_EQ(first.headers.value("authorization"), "Basic " + (DavServer::user.toUtf8() + ':' + DavServer::password).toBase64());
}

TEST(CloudDatabaseTest, ARateLimitCarriesTheWaitTheServerAskedFor)
{
    // This is 21 Oct 2015 07:28:00 GMT, so the date 07:29:30 in the table is 90 seconds ahead.
    VirtualClock clock{Date::fromSince1970(1445412480)};
    const ScopedClock scoped{clock};
    // nullopt means no usable wait was given, which differs from 0.0, a wait of nothing. Fractions
    // are kept, 99999 is cut to 3600, and a negative number, a word or a date with an offset in
    // place of GMT counts for nothing.
    const QList<std::pair<QByteArray, std::optional<double>>> table{
        {"120", 120.0},
        {"0", 0.0},
        {" 2.5 ", 2.5},
        {"99999", 3600.0},
        {"-4", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
        // Ninety seconds after the clock's time, as an HTTP date.
        {"Wed, 21 Oct 2015 07:29:30 GMT", 90.0},
        // A date gone by asks for no wait.
        {"Wed, 21 Oct 2015 07:00:00 GMT", 0.0},
        {"Wed, 21 Oct 2015 07:29:30 +0200", std::nullopt},
    };
    for (const auto &[field, wait] : table) {
        QList<std::pair<QByteArray, QByteArray>> headers;
        // The empty row sends no header at all.
        if (!field.isEmpty())
            headers.append({"Retry-After", field});
        LoopbackServer server(recordsAnswer(LoopbackServer::reply(429, {}, headers)));
        const CloudError error = errorOf([&] { databaseAt(server.url(QStringLiteral("/dav/"))).fetchRecord(recordA); });
        EXPECT_EQ(error.code(), CloudError::requestRateLimited) << field.constData();
        EXPECT_EQ(error.retryAfter, wait) << field.constData();
    }
}

TEST(CloudDatabaseTest, ABrokenConnectionIsOfflineOrAFailure)
{
    quint16 closedPort = 0;
    {
        // Listening on port 0 gets a free port from the system; the probe closes at the end of the
        // block, so a connection to that port is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    EXPECT_EQ(codeOf([&] { databaseAt(text("http://127.0.0.1:%1/").arg(closedPort)).fetchRecord(recordA); }),
              CloudError::networkUnavailable);

    // Here the connection is made and then lost, which counts as a failure and not as being
    // offline.
    LoopbackServer closing([](const LoopbackServer::Request &) { return LoopbackServer::close(); });
    EXPECT_EQ(codeOf([&] { databaseAt(closing.url(QStringLiteral("/dav/"))).fetchRecord(recordA); }), CloudError::networkFailure);

    LoopbackServer silent([](const LoopbackServer::Request &) { return LoopbackServer::hang(); });
    EXPECT_EQ(codeOf([&] { databaseAt(silent.url(QStringLiteral("/dav/")), 0.3).fetchRecord(recordA); }), CloudError::networkFailure);
}

TEST(CloudDatabaseTest, AnAnswerCutShortAfterItsStatusIsAFailureNotAShorterRecord)
{
    // The first 34 bytes of a body that would open if whole, so what is tested is the cut and not
    // a bad body.
    const QByteArray start = databaseAt(text("http://127.0.0.1/")).seal(recordA, "{\"title\":\"a whole record\"}").left(34);
    // Status and tag arrive intact in each row, so only the body can show that something is
    // missing. The chunk size 1f4 is 500 in hexadecimal, the same length as the other rows
    // announce.
    const QByteArray head = "HTTP/1.1 200 Canned\r\nETag: \"t1\"\r\n";
    // Qt's HTTP client may end a chunked answer that broke off as if its last chunk had come, so
    // that one can also arrive as a whole body: it never opens, and so is read again next time.
    const struct {
        const char *what;
        LoopbackServer::Answer answer;
        bool mayArrive;
    } table[] = {
        {"closed before its length", LoopbackServer::raw(head + "Content-Length: 500\r\n\r\n" + start), false},
        {"closed inside a chunk", LoopbackServer::raw(head + "Transfer-Encoding: chunked\r\n\r\n1f4\r\n" + start), true},
        {"stalled past the time limit", LoopbackServer::stall(head + "Content-Length: 500\r\n\r\n" + start), false},
    };
    for (const auto &row : table) {
        // row belongs to the table, which outlives the server, so a reference will do.
        LoopbackServer server([&row](const LoopbackServer::Request &) { return row.answer; });
        try {
            // The limit of 0.5 ends the stalled row; the other two end when the connection closes.
            const CloudRecord record = databaseAt(server.url(QStringLiteral("/dav/")), 0.5).fetchRecord(recordA);
            EXPECT_TRUE(row.mayArrive) << row.what;
            // A record whose body doesn't open is returned with no json, not thrown.
            EXPECT_EQ(record.json, std::nullopt) << row.what;
        } catch (const CloudError &error) {
            EXPECT_EQ(error.code(), CloudError::networkFailure) << row.what;
        }
    }
}

TEST(CloudDatabaseTest, ABodyOverTheCapIsRefused)
{
    // With a length the size is known from the header; without one it shows only as the bytes come
    // in. Both ways have to end in the same refusal.
    const QByteArray big(CloudDatabase::bodyLimit + 1024, 'x');
    // Announced by its length, and sent without one until the connection closes.
    const QList<LoopbackServer::Answer> answers{
        LoopbackServer::reply(200, big),
        LoopbackServer::raw("HTTP/1.1 200 Canned\r\nConnection: close\r\n\r\n" + big),
    };
    for (const LoopbackServer::Answer &answer : answers) {
        LoopbackServer server([answer](const LoopbackServer::Request &) { return answer; });
        const CloudError error = errorOf([&] { databaseAt(server.url(QStringLiteral("/dav/"))).fetchRecord(recordA); });
        EXPECT_EQ(error.code(), CloudError::serverRejectedRequest);
        EXPECT_EQ(error.message(), text("the cloud server sent more than a record may hold"));
    }
    // Up to the cap a body is read (and, not being a record of ours, opens to nothing).
    LoopbackServer server([](const LoopbackServer::Request &) { return LoopbackServer::reply(200, QByteArray(CloudDatabase::bodyLimit, ' ')); });
    const CloudRecord record = databaseAt(server.url(QStringLiteral("/dav/"))).fetchRecord(recordA);
    // The body was exactly bodyLimit bytes, so the limit itself is still allowed.
    EXPECT_EQ(record.json, std::nullopt);
}

TEST(CloudDatabaseTest, AListingNamesOnlyRecordsWeCouldHaveMade)
{
    const QByteArray zone = "/dav/iCloud.com.pemvar.quillory/Development/Quillory/";
    // Only the last part of a path decides: recordB counts even under /elsewhere/, while the zone
    // itself, upper case, 63 characters and a suffix are dropped.
    const QList<QByteArray> hrefs{
        zone,
        zone + recordA.toLatin1(),
        zone + "generation",
        "/elsewhere/" + recordB.toLatin1(),
        zone + recordA.toUpper().toLatin1(),
        zone + recordA.left(63).toLatin1(),
        zone + recordA.toLatin1() + ".json",
        zone + "../../../../etc/passwd",
        zone + "generation.old",
        zone + "%2e%2e",
        "http://127.0.0.1:1/other/" + QByteArray(64, 'c') + "/..",
    };
    QByteArray body = "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">";
    // Tags are numbered by position in hrefs, so t2, t3 and t4 in the expected listing belong to
    // the second, third and fourth entries; a row put in before them shifts the numbers.
    int tag = 0;
    for (const QByteArray &href : hrefs)
        body += "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop><D:getetag>\"t" + QByteArray::number(++tag)
                + "\"</D:getetag></D:prop></D:propstat></D:response>";
    body += "</D:multistatus>";
    LoopbackServer server([body](const LoopbackServer::Request &) { return LoopbackServer::reply(207, body); });
    const QHash<QString, QString> listing = databaseAt(server.url(QStringLiteral("/dav/"))).listZone();
    const QHash<QString, QString> expected{{recordA, text("\"t2\"")}, {Cloud::generationName, text("\"t3\"")}, {recordB, text("\"t4\"")}};
    EXPECT_EQ(listing, expected);

    // XML that breaks off is an error, not an empty listing, which would look like a zone with no
    // records.
    LoopbackServer broken([](const LoopbackServer::Request &) { return LoopbackServer::reply(207, "<multistatus xmlns=\"DAV:\"><response>"); });
    EXPECT_EQ(codeOf([&] { databaseAt(broken.url(QStringLiteral("/dav/"))).listZone(); }), CloudError::serverRejectedRequest);
}

TEST(CloudDatabaseTest, ANameWeCouldNotHaveMadeNeverReachesTheServer)
{
    // Would answer 200 to a record request, so a bad name that was let through would not be
    // stopped by the server either.
    LoopbackServer server(recordsAnswer(LoopbackServer::reply(200)));
    const CloudDatabase database = databaseAt(server.url(QStringLiteral("/dav/")));
    for (const QString &name : {text("../secret"), recordA.toUpper(), text(""), text("generation/x"), recordA + text("/..")}) {
        EXPECT_NE(codeOf([&] { database.fetchRecord(name); }), 0);
        EXPECT_NE(codeOf([&] { database.deleteRecord(name); }), 0);
        EXPECT_NE(codeOf([&] { database.saveRecord({name, Cloud::recordType, QByteArray("{}"), std::nullopt}, std::nullopt); }), 0);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(CloudDatabaseTest, ARedirectIsNotFollowed)
{
    LoopbackServer elsewhere([](const LoopbackServer::Request &) { return LoopbackServer::reply(200); });
    // The target answers 200, so a redirect that was followed would lose the 302's error and leave
    // a request in the target's list.
    const QByteArray location = elsewhere.url(QStringLiteral("/dav/")).toLatin1();
    LoopbackServer server([location](const LoopbackServer::Request &) { return LoopbackServer::reply(302, {}, {{"Location", location}}); });
    EXPECT_EQ(codeOf([&] { databaseAt(server.url(QStringLiteral("/dav/"))).fetchRecord(recordA); }), CloudError::serverRejectedRequest);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST(CloudDatabaseTest, ASealedRecordOpensOnlyUnderItsOwnNameAndKey)
{
    // seal() and open() need no server, so nothing has to listen at this address.
    const CloudDatabase database = databaseAt(text("http://127.0.0.1:1/"));
    const QByteArray json = "{\"title\":\"Tax notes\"}";
    const QByteArray sealed = database.seal(recordA, json);
    EXPECT_FALSE(sealed.contains("Tax notes"));
    EXPECT_EQ(database.open(recordA, sealed), json);
    EXPECT_NE(database.seal(recordA, json), sealed) << "a fresh nonce each time";
    // The sealed body is tied to its record name, so one filed under another name does not open
    // even with the right key.
    EXPECT_EQ(database.open(recordB, sealed), std::nullopt);
    EXPECT_EQ(databaseAt(text("http://127.0.0.1:1/"), 5, QByteArray(CloudDatabase::keyLength, 'j')).open(recordA, sealed), std::nullopt);
    // Bodies that are wrong in different ways: no JSON, base64 of just three bytes, a number for a
    // string, and text that is not base64. Each gives nullopt and no exception.
    for (const QByteArray &body : {QByteArray("not json"), QByteArray("{\"json\":\"AAAA\"}"), QByteArray("{\"json\":7}"),
                                   QByteArray("{\"json\":\"!!!\"}")})
        EXPECT_EQ(database.open(recordA, body), std::nullopt) << body.constData();
}

// On a real share: a missing record, zone and container, and a changed copy.
class CloudDatabaseOnShareTest : public ::testing::Test {
protected:
    // The zone's folder on disk, so a test can remove it without going through the database.
    QString zoneFolder() const { return server.path(text("iCloud.com.pemvar.quillory/Development/Quillory")); }

    // Must stay ahead of database, whose initialiser calls server.url(): members are built in the
    // order they are declared.
    DavServer server;
    CloudDatabase database = databaseAt(server.url());
};

TEST_F(CloudDatabaseOnShareTest, AMissingRecordZoneOrContainerHasItsOwnCode)
{
    ASSERT_TRUE(database.saveZone());
    EXPECT_FALSE(database.saveZone()) << "the zone was there already";
    database.saveRecord({recordA, Cloud::recordType, QByteArray("{}"), std::nullopt}, std::nullopt);
    // The order counts while the zone exists: fetch and delete must find recordB missing before
    // save creates it.
    const QList<std::pair<QString, std::function<void()>>> calls{
        {text("fetch"), [&] { database.fetchRecord(recordB); }},
        {text("delete"), [&] { database.deleteRecord(recordB); }},
        {text("save"), [&] { database.saveRecord({recordB, Cloud::recordType, QByteArray("{}"), std::nullopt}, std::nullopt); }},
        {text("list"), [&] { database.listZone(); }},
    };
    const QHash<QString, int> withZone{{text("fetch"), CloudError::unknownItem}, {text("delete"), CloudError::unknownItem},
                                       {text("save"), 0}, {text("list"), 0}};
    for (const auto &[name, call] : calls)
        EXPECT_EQ(codeOf(call), withZone.value(name)) << name.toStdString();
    EXPECT_EQ(database.zones(), QStringList{Cloud::zoneName});

    // Only the zone goes; the container around it stays, which is why the code is zoneNotFound
    // here and userDeletedZone further down. zones() then gives an empty list and does not throw.
    ASSERT_TRUE(QDir(zoneFolder()).removeRecursively());
    for (const auto &[name, call] : calls)
        EXPECT_EQ(codeOf(call), CloudError::zoneNotFound) << name.toStdString();
    EXPECT_EQ(database.zones(), QStringList());

    ASSERT_TRUE(QDir(server.path(Cloud::container)).removeRecursively());
    for (const auto &[name, call] : calls)
        EXPECT_EQ(codeOf(call), CloudError::userDeletedZone) << name.toStdString();
    EXPECT_EQ(codeOf([&] { database.deleteZone(); }), CloudError::userDeletedZone);
}

TEST_F(CloudDatabaseOnShareTest, AChangedCopyConflictsAndCarriesTheServerCopy)
{
    database.saveZone();
    const QString first = database.saveRecord({recordA, Cloud::recordType, QByteArray("one"), std::nullopt}, std::nullopt);
    ASSERT_FALSE(first.isEmpty());
    const QString second = database.saveRecord({recordA, Cloud::recordType, QByteArray("two"), std::nullopt}, first);
    ASSERT_NE(second, first);
    // The tag a save returns is the one the listing shows, so the two can be compared to tell
    // whether a record has changed.
    EXPECT_EQ(database.listZone().value(recordA), second);

    // Over a tag gone by, and as a new record where one exists: both conflict.
    QByteArray onServer = "two";
    QString serverTag = second;
    // Each pass adds one "+". The first conflicts on the old tag and leaves "two+", the second
    // conflicts because the record exists and leaves "two++".
    for (const std::optional<QString> &known : {std::optional<QString>(first), std::optional<QString>()}) {
        const QByteArray mine = onServer + "+";
        const CloudError error = errorOf([&] { database.saveRecord({recordA, Cloud::recordType, mine, std::nullopt}, known); });
        EXPECT_EQ(error.code(), CloudError::serverRecordChanged);
        ASSERT_TRUE(error.serverRecord);
        EXPECT_EQ(error.serverRecord->json, onServer);
        EXPECT_EQ(error.serverRecord->etag, serverTag);
        EXPECT_EQ(error.serverRecord->recordType, Cloud::recordType);
        // Built on the server copy, the retry goes through.
        CloudRecord retry = *error.serverRecord;
        retry.json = mine;
        // known is still the tag that just conflicted. The save goes through because retry carries
        // the server copy's etag, which takes precedence over the argument.
        serverTag = database.saveRecord(retry, known);
        EXPECT_FALSE(serverTag.isEmpty());
        onServer = mine;
    }
    EXPECT_EQ(database.fetchRecord(recordA).json, QByteArray("two++"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
