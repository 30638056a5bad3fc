// The agent desk's switches, its gates and the road of one request line, on a model outside and
// inside demo mode.
#include "DeskFixture.h"

#include "Agent/Agent.h"
#include "AgentServer/AgentSocket.h"
#include "Connectors/DiskAccess.h"
#include "Index/Index.h"
#include "Index/QuilloryPaths.h"
#include "Model/PrivacyGate.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <cstdlib>

#include <sys/stat.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Checks a desk that the fixture opens on a model, both through its setters and through whole JSON
// request lines. The effects are read back from the desk, the saved defaults, the socket file and
// the index. A request goes in through answer() or refusal(), and what it did shows in the reply
// and at the front of the log. A desk starts from what is stored when open() runs, so tests
// prepare defaults and items first, and drop the model before opening a second desk.
class AgentDeskTest : public DeskFixture::Test {};

// Points the data folder, and so the support folder and the agent socket, somewhere else.
class ScopedDataHome {
public:
    // The member is filled before the body runs, so the old value is read before it is
    // overwritten.
    explicit ScopedDataHome(const QString &folder) : previous(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", folder.toUtf8());
    }
    // Runs at the end of the scope, also when a failed ASSERT leaves the test early, so later
    // tests do not inherit the folder.
    ~ScopedDataHome() { qputenv("XDG_DATA_HOME", previous); }

private:
    QByteArray previous;
};

TEST_F(AgentDeskTest, StartsFromTheUserDefaultsAndStoresEachSwitch)
{
    defaults->set(QStringLiteral("agent.on"), false);
    defaults->set(QStringLiteral("siri.on"), true);
    defaults->set(QStringLiteral("agent.reach"),
                  QVariantMap{{QStringLiteral("contacts"), QStringLiteral("write")}, {QStringLiteral("notes"), QStringLiteral("off")},
                              {QStringLiteral("reminders"), QStringLiteral("write")}, {QStringLiteral("mail"), QStringLiteral("later")}});
    AgentDesk &agents = open();
    EXPECT_FALSE(agents.on());
    EXPECT_TRUE(agents.siriOn());
    // With the switch off there is no socket object at all, so callers must check for null before
    // asking for its path or pause.
    EXPECT_EQ(agents.socket(), nullptr);

    const struct {
        Source app;
        Reach reach;
    } rows[] = {
        // Contacts is never writable, so a saved "write" reads as read.
        {Source::contacts, Reach::read},
        {Source::notes, Reach::off},
        {Source::reminders, Reach::write},
        // A text that is no reach, and nothing saved, read as read.
        {Source::mail, Reach::read},
        {Source::calendar, Reach::read},
    };
    for (const auto &row : rows)
        EXPECT_EQ(agents.reach(row.app), row.reach) << rawValue(row.app).toStdString();

    // The setter does not compare with the old value: setting the same reach twice gives two
    // signals.
    QSignalSpy reachSpy(&agents, &AgentDesk::reachSavedChanged);
    agents.setReach(Reach::off, Source::calendar);
    agents.setReach(Reach::off, Source::calendar);
    EXPECT_EQ(reachSpy.count(), 2);
    EXPECT_EQ(defaults->textDictionary(QStringLiteral("agent.reach"))->value(QStringLiteral("calendar")), QStringLiteral("off"));
    // Setting calendar must not lose the other entries. The stored map still holds the "off" that
    // notes had before the desk was opened.
    EXPECT_EQ(defaults->textDictionary(QStringLiteral("agent.reach"))->value(QStringLiteral("notes")), QStringLiteral("off"));

    agents.setSiriOn(false);
    EXPECT_EQ(defaults->boolean(QStringLiteral("siri.on")), false);
    agents.setOn(true);
    EXPECT_EQ(defaults->boolean(QStringLiteral("agent.on")), true);

    // A reach map that is not all texts is no map.
    defaults->set(QStringLiteral("agent.reach"), QVariantMap{{QStringLiteral("notes"), 3}});
    // The desk takes in the reach map when it starts, so the changed default needs a new model and
    // desk to be seen. The number 3 makes the map come back empty instead of leaving notes out of
    // it.
    model.reset();
    EXPECT_TRUE(open().reachSaved().isEmpty());
}

TEST_F(AgentDeskTest, ADemoRunStartsOnAndWritesNoDefault)
{
    // The saved "off" is there to be ignored: a demo run starts on whatever the user chose, and
    // the last check finds this value unchanged.
    defaults->set(QStringLiteral("agent.on"), false);
    AgentDesk &agents = open({QStringLiteral("--demo")});
    EXPECT_TRUE(agents.on());
    EXPECT_TRUE(agents.siriOn());
    // Without any saved reach, demo mode gives write to the apps agents can add to and read to the
    // rest. A normal run falls back to read.
    for (Source app : SourceInfo::allCases())
        EXPECT_EQ(agents.reach(app), Agent::writable().contains(app) ? Reach::write : Reach::read) << rawValue(app).toStdString();
    ASSERT_NE(agents.socket(), nullptr);
    // Demo mode has its own socket name, so a demo run and a normal one do not compete for the
    // same path.
    EXPECT_EQ(QFileInfo(agents.socket()->path()).fileName(), QStringLiteral("agent-demo.sock"));

    // Taken after open() and before the setters, so a key added by any of the three calls below
    // would show up as a difference.
    const QStringList before = defaults->keys();
    agents.setOn(false);
    agents.setSiriOn(false);
    agents.setReach(Reach::off, Source::notes);
    EXPECT_EQ(defaults->keys(), before);
    // setOn(false) would have stored the same value, so this line is really about the start: being
    // on in demo mode did not store true.
    EXPECT_EQ(defaults->boolean(QStringLiteral("agent.on")), false);
}

TEST_F(AgentDeskTest, SwitchingOnListensOnceAndSwitchingOffTakesTheSocketAway)
{
    AgentDesk &agents = open();
    AgentSocket *first = agents.socket();
    ASSERT_NE(first, nullptr);
    const QString path = Agent::socketPath(false);
    EXPECT_EQ(first->path(), path);
    EXPECT_TRUE(QFileInfo(path).exists());
    // lstat looks at the path itself and would not follow a link put there. The mask 07777 drops
    // the file type and keeps the permission bits, and 0600 lets only the owner read and write,
    // which is what keeps other users of the machine from connecting.
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // Switching on what is already on must keep the same object. Comparing the pointers catches a
    // socket that was closed and opened again, which would cut off connected agents.
    agents.setOn(true);
    EXPECT_EQ(agents.socket(), first);

    // The list is filled by hand so that switching off has something to empty.
    agents.setLive({QStringLiteral("Claude")});
    agents.setOn(false);
    EXPECT_EQ(agents.socket(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(agents.live().isEmpty());
    EXPECT_EQ(agents.setupNote(), std::nullopt);
}

TEST_F(AgentDeskTest, ASocketThatCannotOpenLeavesTheNoteAndTheSwitchOn)
{
    // The desk has to start switched off. Otherwise open() would already listen on the short path,
    // and the setOn() below would find nothing left to open.
    defaults->set(QStringLiteral("agent.on"), false);
    AgentDesk &agents = open();
    // A socket path longer than a socket address holds.
    const ScopedDataHome longHome(folder + QLatin1Char('/') + QString(110, QLatin1Char('d')));
    // A Unix socket address on Linux has room for 108 bytes of path, so the folder name of 110
    // letters is too long by itself, however short the test folder is.
    agents.setOn(true);
    // The switch keeps what the user asked for, and the failure is told only by the missing socket
    // and the note. Code that wants to know whether agents can connect must not go by on() alone.
    EXPECT_TRUE(agents.on());
    EXPECT_EQ(agents.socket(), nullptr);
    EXPECT_EQ(agents.setupNote(), QStringLiteral("Quillory could not open its agent connection. Quit and reopen Quillory."));
    EXPECT_FALSE(QFileInfo::exists(Agent::socketPath(false)));
}

TEST_F(AgentDeskTest, QuickHidePausesTheSocketAndEmptiesTheLiveList)
{
    AgentDesk &agents = open();
    ASSERT_NE(agents.socket(), nullptr);
    agents.setLive({QStringLiteral("Claude")});
    // Only the model is told. The desk has to follow the change itself, pausing the socket without
    // closing it, so that a call still gets a worded refusal.
    model->setHidden(true);
    EXPECT_TRUE(agents.socket()->paused());
    EXPECT_TRUE(agents.live().isEmpty());
    EXPECT_EQ(refusal(QStringLiteral("status")), QStringLiteral("Quillory isn't available right now."));
    // Hiding again changes nothing: the list is emptied once.
    agents.setLive({QStringLiteral("Claude")});
    model->setHidden(true);
    EXPECT_EQ(agents.live(), QStringList{QStringLiteral("Claude")});

    // Revealing only lifts the pause.
    agents.setLive({QStringLiteral("Claude")});
    model->setHidden(false);
    EXPECT_FALSE(agents.socket()->paused());
    EXPECT_EQ(agents.live(), QStringList{QStringLiteral("Claude")});

    // A server started while hidden starts paused.
    agents.setOn(false);
    // The model is hidden while no socket exists, so there is nothing to pause at that moment. The
    // new socket must take its pause from the model's present state and not wait for the next
    // change.
    model->setHidden(true);
    agents.setOn(true);
    ASSERT_NE(agents.socket(), nullptr);
    EXPECT_TRUE(agents.socket()->paused());
}

TEST_F(AgentDeskTest, TheGatesAnswerInTheirOrder)
{
    AgentDesk &agents = open();
    const QString unreadable = QStringLiteral("That request could not be read.");
    const QString off = QStringLiteral("Agent connect is off. Turn it on in Quillory ▸ Settings ▸ Agents.");
    // Rows that fail more than one gate fix the order. "not json" with the switch off is still
    // unreadable, and a good line with the switch off and the model hidden hears about the switch.
    // Unknown names come last and are compared by case, so "Status" is no tool, and an empty name
    // is a name, unlike a missing one.
    const struct {
        const char *line;
        bool on;
        bool hidden;
        QString text;
    } rows[] = {
        {"", true, false, unreadable},
        {"not json", false, false, unreadable},
        {"[\"status\"]", true, false, unreadable},
        {"{\"args\":{}}", true, false, unreadable},
        {"{\"tool\":7}", true, false, unreadable},
        {"{\"tool\":\"status\"}", false, true, off},
        {"{\"tool\":\"status\"}", true, true, QStringLiteral("Quillory isn't available right now.")},
        {"{\"tool\":\"Status\"}", true, false, QStringLiteral("Quillory has no tool called Status.")},
        {"{\"tool\":\"\"}", true, false, QStringLiteral("Quillory has no tool called .")},
        {"{\"tool\":\"send_mail\",\"args\":{}}", true, false, QStringLiteral("Quillory has no tool called send_mail.")},
    };
    for (const auto &row : rows) {
        // Both states are set for every row, so no row depends on what the one before it left
        // behind.
        agents.setOn(row.on);
        model->setHidden(row.hidden);
        const QJsonObject reply = answer(row.line);
        // QJsonObject keeps its keys sorted, so this list must be in alphabetical order. It also
        // proves that a refusal carries nothing besides these two keys.
        EXPECT_EQ(reply.keys(), (QStringList{QStringLiteral("error"), QStringLiteral("text")})) << row.line;
        EXPECT_EQ(reply.value(QLatin1String("error")), QJsonValue(true)) << row.line;
        EXPECT_EQ(reply.value(QLatin1String("text")).toString(), row.text) << row.line;
    }
    // None of these reached a tool.
    EXPECT_TRUE(agents.log().isEmpty());
}

// The whole array as UTF-16 units, a null unit included.
template <size_t size>
QString units(const char16_t (&text)[size])
{
    // The length is passed because fromUtf16 would otherwise stop at the first null unit. One is
    // taken off for the literal's own terminator: a surrogate pair is an array of three, of which
    // two units are text.
    return QString::fromUtf16(text, size - 1);
}

// The desk's reply must equal Qt's compact JSON to the byte, including the sorted keys: an empty
// text gives {"error":false,"text":""}. Qt writes the expected bytes here, so the test holds no
// escaping rules of its own.
TEST(AgentDeskReply, IsWrittenByteForByteAsQtWritesTheObject)
{
    // The surrogate literals are written in pieces because a hex escape swallows any hex digits
    // after it: with "a" in the same literal, \xdf37a would be read as one number.
    const QString texts[] = {
        QString(),
        QStringLiteral(R"({"apps":[{"app":"notes","name":"Notes"}],"timeZone":"Europe/Berlin"})"),
        QStringLiteral("quote \" backslash \\ slash / and ünïcödé, 日本, 🌷"),
        QStringLiteral("\b\f\n\r\t"),
        units(u"\u0000\u0001\u001f \u007f\u0080\u07ff\u0800\uffff\ufffe"),
        // Surrogates: a pair, and lone ones at the start, in the middle and at the end.
        units(u"\xd83c\xdf37"),
        units(u"\xdf37" u"a" u"\xd83c"),
        units(u"a" u"\xd83c" u"b" u"\xd83c" u"\xd83c\xdf37"),
    };
    for (const QString &text : texts) {
        // The flag comes first in the bytes, so both of its values are tried with each text.
        for (const bool error : {false, true}) {
            const QByteArray written =
                QJsonDocument(QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact);
            EXPECT_EQ(AgentDesk::reply(text, error), written) << written.toStdString();
        }
    }
}

TEST_F(AgentDeskTest, TheAgentIsNamedAsTheLiveListNamesIt)
{
    AgentDesk &agents = open();
    // A missing, empty or non-text name falls back to "Agent". The reserved name is matched
    // without regard to case, so the lower-case spelling gets the suffix as well.
    const struct {
        const char *line;
        const char *agent;
    } rows[] = {
        {R"({"tool":"status"})", "Agent"},
        {R"({"tool":"status","agent":""})", "Agent"},
        {R"({"tool":"status","agent":5})", "Agent"},
        {R"({"tool":"status","agent":"Claude"})", "Claude"},
        // An outside agent cannot pass for the user's own entries.
        {R"({"tool":"status","agent":"siri and shortcuts"})", "siri and shortcuts (agent)"},
    };
    for (const auto &row : rows) {
        const QJsonObject reply = answer(row.line);
        EXPECT_EQ(reply.value(QLatin1String("error")), QJsonValue(false)) << row.line;
        // The log has its newest entry first, so first() is the call just answered.
        EXPECT_EQ(agents.log().first().agent, QString::fromUtf8(row.agent)) << row.line;
        EXPECT_EQ(agents.log().first().tool, QStringLiteral("status"));
    }
}

TEST_F(AgentDeskTest, ArgumentsThatAreNoObjectAreNoArguments)
{
    // The note matches the word in the array, so a search that did take it would have something to
    // find and would not answer with this refusal.
    seed({ItemFactory::item(Source::notes, QStringLiteral("n1"), QStringLiteral("Tulips"))});
    open();
    const QJsonObject reply = answer(R"({"tool":"search","args":["Tulips"]})");
    EXPECT_EQ(reply.value(QLatin1String("text")).toString(), QStringLiteral("Give some words to search for."));
}

TEST_F(AgentDeskTest, OtherFailuresAreWordedAsNotWorking)
{
    seed({}, {Source::textedit});
    open();
    // Reach and connection are both granted, so the call gets past the desk's own checks and fails
    // at the disk.
    desk().setReach(Reach::write, Source::textedit);
    // A file where TextEdit's folder should be: it exists, but nothing can be saved in it.
    const QString documents = DiskAccess::lib(QStringLiteral("Mobile Documents/com~apple~TextEdit/Documents"));
    // Only the parent folder is made. The last part of the path must stay free, because the plain
    // file takes its place and makes saving beneath it fail with "Not a directory".
    QDir().mkpath(QFileInfo(documents).path());
    QFile placeholder(documents);
    ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
    placeholder.close();
    // The agent learns why, never where on this machine.
    EXPECT_EQ(refusal(QStringLiteral("add_text_file"), {{QStringLiteral("name"), QStringLiteral("Plan")}}),
              QStringLiteral("That didn't work: cannot save Plan.txt: Not a directory"));
    QFile::remove(documents);
}

TEST_F(AgentDeskTest, TheGuardIsTheReachAndMarksOfTheMoment)
{
    seed({ItemFactory::item(Source::notes, QStringLiteral("n1"))}, {Source::reminders});
    AgentDesk &agents = open();
    agents.setReach(Reach::off, Source::notes);
    // Contacts cannot be written, so the guard must show read even though write was asked for.
    agents.setReach(Reach::write, Source::contacts);
    // The mark is stored in the index first and then reloaded by the privacy gate; the other way
    // round, the gate would read the marks before this one was there.
    model->index().setPrivate(QStringLiteral("notes:n1"), true);
    model->privacy().reloadPrivate();

    const AgentGuard guard = agents.guardNow();
    // The guard holds an entry for every app, also for those without a saved reach, so value()
    // does not have to make one up.
    EXPECT_EQ(guard.reach.size(), SourceInfo::allCases().size());
    EXPECT_EQ(guard.reach.value(Source::notes), Reach::off);
    EXPECT_EQ(guard.reach.value(Source::contacts), Reach::read);
    EXPECT_EQ(guard.reach.value(Source::mail), Reach::read);
    // Reach and connection are kept apart: notes has its reach off and still counts as enabled.
    EXPECT_EQ(guard.enabled, (QSet<Source>{Source::notes, Source::reminders}));
    EXPECT_EQ(guard.privateIDs, QSet<QString>{QStringLiteral("notes:n1")});
}

TEST_F(AgentDeskTest, TheLogShowsTheNewestFiftyAndTheIndexKeepsMore)
{
    AgentDesk &agents = open();
    QSignalSpy logSpy(&agents, &AgentDesk::logChanged);
    for (int i = 1; i <= 51; ++i) {
        // Moving the clock before each line gives every entry its own time, so newest first has
        // one clear meaning.
        clock.advance(1);
        agents.record(QStringLiteral("Tester"), QStringLiteral("status"), QStringLiteral("line %1").arg(i),
                      i == 2 ? QStringLiteral("demo:notes:x") : QString());
    }
    EXPECT_EQ(logSpy.count(), 51);
    ASSERT_EQ(agents.log().size(), 50);
    EXPECT_EQ(agents.log().first().line, QStringLiteral("line 51"));
    EXPECT_EQ(agents.log().last().line, QStringLiteral("line 2"));
    EXPECT_EQ(agents.log().last().undo, QStringLiteral("demo:notes:x"));
    EXPECT_EQ(agents.log().first().at, clock.now());
    EXPECT_FALSE(agents.log().first().undone);
    EXPECT_EQ(model->index().agentLog(100).size(), 51);

    // A new desk reads the newest fifty back.
    const AgentAction newest = agents.log().first();
    // The newest action was copied first, since the old desk must not be used once its model is
    // gone.
    model.reset();
    AgentDesk &again = open();
    ASSERT_EQ(again.log().size(), 50);
    // Compares the whole action, so each compared field has to survive the trip through the index.
    EXPECT_EQ(again.log().first(), newest);
}

TEST_F(AgentDeskTest, AReadLineReachesTheFileWithinTheLogDelayAndAnUndoableOneAtOnce)
{
    AgentDesk &agents = open();
    // What a second connection finds in the file: only what was committed.
    auto inFile = [&] {
        // A fresh Index is opened on each call, so every look reads the file as it stands and
        // keeps no connection open in between.
        QStringList lines;
        for (const AgentAction &action : Index(indexPath(), std::nullopt).agentLog(100))
            lines.append(action.line);
        return lines;
    };
    agents.record(QStringLiteral("Tester"), QStringLiteral("status"), QStringLiteral("read 1"));
    // The app's own index already returns the line while the second connection finds none: it is
    // recorded but not yet committed. A crash in this window can cost a read line.
    EXPECT_TRUE(inFile().isEmpty());
    EXPECT_EQ(model->index().agentLog(10).first().line, QStringLiteral("read 1"));
    clock.advance(AgentLogWriter::delay);
    EXPECT_EQ(inFile(), QStringList{QStringLiteral("read 1")});

    clock.advance(1);
    // Other timers may be pending as well, so the test counts from here and looks only at the
    // difference.
    const int timers = clock.pendingTimers();
    agents.record(QStringLiteral("Tester"), QStringLiteral("search"), QStringLiteral("read 2"));
    EXPECT_EQ(clock.pendingTimers(), timers + 1);
    // Half the delay leaves the timer still waiting, so what reaches the file next can only come
    // from the write.
    clock.advance(AgentLogWriter::delay / 2);
    agents.record(QStringLiteral("Tester"), QStringLiteral("add_note"), QStringLiteral("write 3"), QStringLiteral("demo:notes:x"));
    // The write took the waiting read along; the timer has nothing left to do.
    EXPECT_EQ(inFile(), (QStringList{QStringLiteral("write 3"), QStringLiteral("read 2"), QStringLiteral("read 1")}));
    EXPECT_EQ(clock.pendingTimers(), timers);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
