/*
 * Drives AgentLink inside the test process and checks what a call returns, what reaches the
 * application and what the link did on the way. Most tests take a fresh socket path, put a FakeApp
 * there if the application should be up, and hand the link a World whose hooks stand in for the
 * preference, the running check, the start and the wait. The pause hook only records, so retries
 * cost no real time and their number can be compared exactly. The reply test calls the parser
 * directly, and the last test needs a real second process because it depends on who owns the
 * server.
 */
#include "AgentLink.h"
#include "FakeApp.h"

#include "TestMain.h"

#include "Agent/Agent.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

QString freshSocket()
{
    // Counts per process, so each call names a folder of its own: link1, then link2. Nothing is
    // created here; FakeApp makes the folder, and without one the path stays unreachable.
    static int counter = 0;
    return TestMain::scratch() + "/link" + QString::number(++counter) + "/agent.sock";
}

// The world around the link, scripted: what it was asked and what it did.
struct World {
    // The defaults describe an application that may be started but isn't up; a test changes only
    // the field it is about.
    bool on = true;
    bool running = false;
    int preferenceReads = 0;
    int starts = 0;
    QList<int> pauses;
    std::function<void()> onStart;
    std::function<void(int)> onPause;

    // The hooks hold a pointer to this World, so it must outlive the link. The tests declare the
    // World first, which destroys it last.
    AgentLink::Hooks hooks()
    {
        AgentLink::Hooks hooks;
        hooks.switchedOn = [this] {
            ++preferenceReads;
            return on;
        };
        hooks.appRunning = [this] { return running; };
        hooks.startApp = [this] {
            ++starts;
            if (onStart)
                onStart();
        };
        // The pause is recorded before onPause runs, so during the third pause onPause already
        // sees a size of 3.
        hooks.pause = [this](int milliseconds) {
            pauses.append(milliseconds);
            if (onPause)
                onPause(milliseconds);
        };
        return hooks;
    }
};

const QJsonObject noArguments;

} // namespace

TEST(AgentLink, UsesARunningApplicationAtOnceAndKeepsTheConnection)
{
    const QString path = freshSocket();
    FakeApp app(path, [](const QByteArray &) { return QByteArray("{\"text\":\"3 apps\",\"error\":false}\n"); });
    World world;
    AgentLink link(path, false, world.hooks());
    EXPECT_EQ(link.call("status", noArguments, "Claude"), (AgentLink::Outcome{"3 apps", false}));
    EXPECT_EQ(link.call("status", noArguments, "Claude"), (AgentLink::Outcome{"3 apps", false}));
    EXPECT_EQ(app.connections(), 1);
    // No read of the preference shows that the socket is tried first: an application that answers
    // is used whatever the switch says.
    EXPECT_EQ(world.preferenceReads, 0);
    EXPECT_EQ(world.starts, 0);
    EXPECT_TRUE(world.pauses.isEmpty());
}

TEST(AgentLink, WritesTheRequestAsTheApplicationReadsIt)
{
    const QString path = freshSocket();
    FakeApp app(path);
    World world;
    AgentLink link(path, false, world.hooks());
    const QJsonObject arguments{{"name", "a/b"}, {"text", "é"}};
    link.call("add_text_file", arguments, "Claude Code");
    ASSERT_EQ(app.lines().size(), 1);
    const QByteArray line = app.lines().first();
    // Compared byte for byte: keys in alphabetical order, the slash inside a value escaped, and é
    // left as plain UTF-8. The next check parses the line back to show that the escape does not
    // change the value.
    EXPECT_EQ(line, QByteArray(R"({"agent":"Claude Code","args":{"name":"a\/b","text":"é"},"tool":"add_text_file"})"));
    EXPECT_EQ(QJsonDocument::fromJson(line).object()["args"].toObject(), arguments);
}

TEST(AgentLink, ReadsTextAndErrorWithTheirDefaults)
{
    // A value of the wrong type counts as a missing one: a text of 5 reads as empty and an error
    // of "yes" as false. The carriage return in the last case precedes the newline added below,
    // giving a line that ends in CR LF.
    const QList<std::pair<QByteArray, AgentLink::Outcome>> cases{
        {R"({"text":"No such item.","error":true})", {"No such item.", true}},
        {R"({"text":"done"})", {"done", false}},
        {R"({})", {"", false}},
        {R"({"text":5,"error":"yes","other":1})", {"", false}},
        {"{\"text\":\"crlf\"}\r", {"crlf", false}},
    };
    for (const auto &[reply, outcome] : cases) {
        const QString path = freshSocket();
        FakeApp app(path, [reply](const QByteArray &) { return reply + '\n'; });
        World world;
        AgentLink link(path, false, world.hooks());
        EXPECT_EQ(link.call("status", noArguments, "Agent"), outcome) << reply.constData();
    }
}

TEST(AgentLink, ReadsEveryReplyAsAJsonReaderDoesWhateverItsForm)
{
    // As the application writes its replies, then lines in other forms: each must read as a
    // JSON reader reads it, only a reply in the application's own plain form keeping its text
    // as written.
    const QStringList texts{"",
                            "3 apps",
                            R"({"apps":[{"app":"notes","name":"Notes"}],"now":"2026-05-01T09:00:00+02:00"})",
                            "a \"quote\", a \\ backslash and a/slash",
                            "tab\tline\nreturn\rback\bfeed\f",
                            QString::fromUtf8("é ✓ 😀 \x7f \xef\xbf\xbe")};
    // The flag marks lines in the application's own form. Six texts, each with error off and on,
    // give twelve such lines; the ten added after them are not in that form, or not JSON at all.
    QList<std::pair<QByteArray, bool>> lines;
    for (const QString &text : texts) {
        for (const bool error : {false, true})
            lines.append({QJsonDocument(QJsonObject{{"text", text}, {"error", error}}).toJson(QJsonDocument::Compact), true});
    }
    lines << std::pair{QByteArray(R"({"error":false,"text":"\u0001 and \u00e9"})"), false}
          << std::pair{QByteArray(R"({"error":false,"text":"a\/b"})"), false}
          << std::pair{QByteArray(R"({"error":false,"text":"a","text":"b"})"), false}
          << std::pair{QByteArray(R"({"error":false,"text":"a\"})"), false}
          << std::pair{QByteArray(R"({"error":false,"text":"a\x"})"), false}
          << std::pair{QByteArray("{\"error\":false,\"text\":\"raw\x01\"}"), false}
          << std::pair{QByteArray("{\"error\":false,\"text\":\"bad \xff\"}"), false}
          << std::pair{QByteArray(R"({"error":false,"text":"})"), false}
          << std::pair{QByteArray(R"({"text":"other order","error":true})"), false}
          << std::pair{QByteArray(R"({"error":true,"text":"spaced"} )"), false};
    for (const auto &[line, plain] : lines) {
        const auto outcome = AgentLink::reply(line);
        QJsonParseError parsing;
        const QJsonDocument document = QJsonDocument::fromJson(line, &parsing);
        // Qt's parser is the yardstick: the link must accept a line exactly when Qt reads an
        // object from it. That settles the malformed lines and the repeated key without spelling
        // out an expected result for each.
        ASSERT_EQ(outcome.has_value(), document.isObject()) << line.constData();
        if (!outcome)
            continue;
        EXPECT_EQ(outcome->text, document.object()["text"].toString()) << line.constData();
        EXPECT_EQ(outcome->error, document.object()["error"].toBool()) << line.constData();
        // An empty text leaves `written` empty even in the plain form, so the two cases with text
        // "" are expected to have none.
        EXPECT_EQ(!outcome->written.isEmpty(), plain && !outcome->text.isEmpty()) << line.constData();
    }
}

TEST(AgentLink, AReplyOfTwoLinesServesTwoCallsInOrder)
{
    const QString path = freshSocket();
    int count = 0;
    // Runs on FakeApp's thread, the only one to touch the count. The count is declared before the
    // app, whose destructor joins that thread, so the reference stays valid.
    FakeApp app(path, [&count](const QByteArray &) -> std::optional<QByteArray> {
        if (++count == 1)
            return QByteArray("{\"text\":\"first\"}\n{\"text\":\"second\"}\n");
        return QByteArray("{\"text\":\"third\"}\n");
    });
    World world;
    AgentLink link(path, false, world.hooks());
    EXPECT_EQ(link.call("status", noArguments, "Agent").text, QStringLiteral("first"));
    // The second line came with the first reply and must be kept for this call. Dropping what
    // follows the first newline would lose "second" and return "third" here.
    EXPECT_EQ(link.call("status", noArguments, "Agent").text, QStringLiteral("second"));
    EXPECT_EQ(link.call("status", noArguments, "Agent").text, QStringLiteral("third"));
}

TEST(AgentLink, StartsTheApplicationWhenAgentConnectIsOnAndWaitsForItsSocket)
{
    const QString path = freshSocket();
    World world;
    std::unique_ptr<FakeApp> app;
    // The application comes up a few attempts after it was started.
    world.onPause = [&](int) {
        // FakeApp listens by the time its constructor returns, so the attempt after the third
        // pause connects. That is why exactly three pauses are expected below.
        if (world.pauses.size() == 3)
            app = std::make_unique<FakeApp>(path);
    };
    AgentLink link(path, false, world.hooks());
    const auto outcome = link.call("status", noArguments, "Agent");
    EXPECT_EQ(outcome, (AgentLink::Outcome{"ok", false}));
    EXPECT_EQ(world.starts, 1);
    EXPECT_EQ(world.pauses, (QList<int>{250, 250, 250}));
    EXPECT_EQ(app->lines().size(), 1);
}

TEST(AgentLink, ARunningApplicationIsNotStartedAgainAndGivesUpAfterFortyTries)
{
    const QString path = freshSocket();
    World world;
    // Running but with no socket at the path, like an application still coming up: the link may
    // wait for it but must not start a second one.
    world.running = true;
    AgentLink link(path, false, world.hooks());
    const auto outcome = link.call("status", noArguments, "Agent");
    EXPECT_EQ(outcome, (AgentLink::Outcome{LinkText::notOpen, true}));
    EXPECT_EQ(world.starts, 0);
    // Forty entries of 250 ms, which would be ten seconds of waiting with a real pause.
    EXPECT_EQ(world.pauses, QList<int>(40, 250));
}

TEST(AgentLink, AgentConnectOffOrTheDemoMissingStartsNothing)
{
    const QString path = freshSocket();
    World off;
    off.on = false;
    AgentLink link(path, false, off.hooks());
    EXPECT_EQ(link.call("status", noArguments, "Agent"), (AgentLink::Outcome{LinkText::off, true}));
    EXPECT_EQ(off.starts, 0);
    EXPECT_TRUE(off.pauses.isEmpty());

    // This World has the switch on and nothing running, the same state that leads to a start in
    // the test above. Only the `true` given to the link differs, so the demo flag alone prevents
    // it.
    World demo;
    AgentLink demoLink(path, true, demo.hooks());
    EXPECT_EQ(demoLink.call("status", noArguments, "Agent"), (AgentLink::Outcome{LinkText::demoNotRunning, true}));
    EXPECT_EQ(demo.starts, 0);
    EXPECT_TRUE(demo.pauses.isEmpty());
}

TEST(AgentLink, AConnectionClosedBetweenCallsIsReplacedAndTheCallSentOnce)
{
    const QString path = freshSocket();
    FakeApp app(path);
    World world;
    AgentLink link(path, false, world.hooks());
    EXPECT_FALSE(link.call("status", noArguments, "Agent").error);
    // Returns only once the server side is closed, so the next call is sure to find a dead
    // connection rather than race with the closing.
    app.hangUp();
    EXPECT_EQ(link.call("agenda", noArguments, "Agent"), (AgentLink::Outcome{"ok", false}));
    // One line for each call: the second request arrived once, on the new connection, and was
    // neither lost nor repeated.
    EXPECT_EQ(app.lines().size(), 2);
    EXPECT_EQ(app.connections(), 2);
}

TEST(AgentLink, ACallThatMayHaveRunIsNeverSentTwice)
{
    // The application takes the request and goes away without answering: it may have acted.
    const QList<FakeApp::Script> scripts{
        [](const QByteArray &) { return std::optional<QByteArray>(); },
        [](const QByteArray &) { return std::optional<QByteArray>("not json\n"); },
        [](const QByteArray &) { return std::optional<QByteArray>("[1]\n"); },
    };
    for (const auto &script : scripts) {
        const QString path = freshSocket();
        FakeApp app(path, script);
        World world;
        AgentLink link(path, false, world.hooks());
        // A call with an effect, where sending it again could leave two reminders. The outcome
        // therefore says the result is unconfirmed instead of trying once more.
        EXPECT_EQ(link.call("add_reminder", QJsonObject{{"title", "Milk"}}, "Agent"),
                  (AgentLink::Outcome{LinkText::unconfirmed, true}));
        EXPECT_EQ(app.lines().size(), 1);
        // The link gives up the connection even where the application kept it open, so nothing
        // arriving late on it can pass for the answer to a later call.
        EXPECT_FALSE(link.connected());
        EXPECT_TRUE(world.pauses.isEmpty());
    }
}

TEST(AgentLink, AReplyThatNeverComesEndsInTime)
{
    const QString path = freshSocket();
    // An empty reply is not the same as none: FakeApp sends zero bytes and keeps the connection
    // open, so the link sees neither data nor an end, and only the timeout can finish the call.
    FakeApp app(path, [](const QByteArray &) { return std::optional<QByteArray>(QByteArray()); });
    World world;
    AgentLink link(path, false, world.hooks());
    link.setReceiveTimeout(100);
    EXPECT_EQ(link.call("status", noArguments, "Agent"), (AgentLink::Outcome{LinkText::unconfirmed, true}));
    EXPECT_EQ(app.lines().size(), 1);
}

TEST(AgentLink, AnOverlongRequestIsRefusedWithoutContactingTheApplication)
{
    const QString path = freshSocket();
    FakeApp app(path);
    World world;
    AgentLink link(path, false, world.hooks());
    // The text alone is as long as the limit, so the JSON around it takes the request over.
    const QJsonObject huge{{"text", QString(Agent::requestLimit, QLatin1Char('x'))}};
    EXPECT_EQ(link.call("add_note", huge, "Agent"), (AgentLink::Outcome{LinkText::unreadable, true}));
    EXPECT_EQ(app.connections(), 0);
}

TEST(AgentLink, ASocketPathOver103BytesNeverConnects)
{
    const QString folder = TestMain::scratch() + "/long";
    // Pads the whole path to 104 bytes: a folder of 30 characters gets a slash and 73 letters. The
    // check below measures the encoded path, which is what counts for a socket.
    const QString path = folder + "/" + QString(104 - folder.size() - 1, QLatin1Char('s'));
    ASSERT_EQ(QFile::encodeName(path).size(), 104);
    FakeApp app(path);
    ASSERT_TRUE(app.listening()); // the address field itself would allow it
    World world;
    // Keeps a start out of the picture, so the refusal shows as the outcome of a link that ran out
    // of tries.
    world.running = true;
    AgentLink link(path, false, world.hooks());
    EXPECT_EQ(link.call("status", noArguments, "Agent"), (AgentLink::Outcome{LinkText::notOpen, true}));
    EXPECT_EQ(app.connections(), 0);
}

TEST(AgentLink, AnApplicationOfAnotherUserIsNotTalkedTo)
{
    // Only root can give the child another user's identity.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a server as another user";
    // Opened to everyone below because the child has to create its socket here after giving up
    // root, and a QTemporaryDir starts out private to its owner.
    QTemporaryDir open(QDir::tempPath() + "/quillory-link-XXXXXX");
    ::chmod(QFile::encodeName(open.path()).constData(), 0777);
    const QByteArray native = QFile::encodeName(open.path() + "/agent.sock");
    // The child writes a byte once it listens, and the parent's read blocks until then, so the
    // link never tries before the server is there.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, changing the group would be
        // refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        ::umask(0);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0)
            ::_exit(3);
        (void)!::write(ready[1], "r", 1);
        // Never returns into the test code that fork copied; the parent ends it with SIGKILL.
        // Whoever connects is sent "spoof", which would show up as the outcome if the link read
        // from this server.
        for (;;) {
            const int client = ::accept(fd, nullptr, nullptr);
            (void)!::send(client, "{\"text\":\"spoof\"}\n", 17, MSG_NOSIGNAL);
        }
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    World world;
    world.running = true;
    AgentLink link(QFile::decodeName(native), false, world.hooks());
    EXPECT_EQ(link.call("status", noArguments, "Agent"), (AgentLink::Outcome{LinkText::notOpen, true}));
    ::kill(child, SIGKILL);
    // Collects the killed child so that no zombie stays behind for the rest of the run.
    int status;
    ::waitpid(child, &status, 0);
}
} // namespace QUILLORY_UNITY_ID
