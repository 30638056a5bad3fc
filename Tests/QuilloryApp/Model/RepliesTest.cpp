// Replies to Messages chats through the script interpreter, with the watch on Messages' store on
// the virtual clock; the demo's send; and calls through the desktop's handler of their kind.
#include "QuilloryApp/Support/ModelFixture.h"

#include "Fixtures/HomeTree.h"
#include "Fixtures/MessagesStore.h"
#include "Fixtures/Programs.h"
#include "Model/DemoState.h"
#include "Model/ItemQueries.h"
#include "Model/WriteBacks.h"
#include "ScopedEnv.h"
#include "ScriptHost.h"
#include "Workspace.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

using Kind = ReplyState::Kind;

// Compared whole with the text the model returns, so a change of wording there has to be made here
// too. It is expected when the script's error says that control of Messages was refused.
const QString automationText =
    QStringLiteral("Quillory isn't allowed to control Messages. Turn it on in System Settings \u25B8 Privacy & Security \u25B8 Automation.");
// Expected for a failure without a sign of refused control, including an interpreter that cannot
// start and a store that can no longer be read.
const QString notTakenText = QStringLiteral("Messages didn't take it. Open the chat in Messages to send it there.");

// Builds the item that a send starts from. The store is not touched, so a test can name a chat
// that Messages has never heard of.
Item chat(const QString &identifier, const QString &title, bool group = false)
{
    Item made = ItemFactory::item(Source::messages, identifier, title);
    if (group)
        made.kind = QStringLiteral("group");
    return made;
}

// Gives each test its own home folder and Messages store, and leaves the choice of interpreter to
// the test, since that choice decides what a send meets.
class RepliesTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        tree = std::make_unique<Fixtures::HomeTree>();
        store = std::make_unique<Fixtures::MessagesStore>();
        home = std::make_unique<::ScopedEnv>("HOME", tree->home());
        runs = folder + QStringLiteral("/runs");
    }
    void TearDown() override
    {
        // The interpreter path is set on ScriptHost and not held by the fixture, so without this
        // the next test would start with this one's interpreter.
        ScriptHost::setInterpreterPath(std::nullopt);
        // Undone in the reverse order of SetUp: HOME is let go before the tree whose path it
        // holds.
        home.reset();
        store.reset();
        tree.reset();
        ModelFixture::Test::TearDown();
    }

    // An interpreter that notes each run in `runs`, prints `error` and ends with `status`.
    void fakeInterpreter(const QString &error, int status)
    {
        // The tool reads its input to the end before anything else, so the side that writes the
        // script does not meet a closed pipe. Each start appends one line to `runs`, which is what
        // runCount() counts.
        ScriptHost::setInterpreterPath(Fixtures::shellTool(
            QStringLiteral("messages-%1").arg(status),
            QStringLiteral("cat > /dev/null\necho run >> '") + runs + QStringLiteral("'\nprintf '%s\\n' '") + error +
                QStringLiteral("' >&2\nexit ") + QString::number(status)));
    }
    // A file that was never created means that no script ran, so a failed open counts as 0 and not
    // as an error.
    int runCount() const
    {
        QFile file(runs);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    struct Sent {
        ReplyState state;
        // Seconds on the virtual clock from the call to the result.
        double after = 0;
    };
    // The clock moves `step` seconds each turn of the event loop, a turn taking a millisecond or
    // more: a small step keeps the clock behind real time, so times measured on it stay tight.
    Sent send(AppModel &model, const Item &item, const QString &text, double step = 0.05)
    {
        // Empty until the callback comes. A default ReplyState cannot stand for "no result yet",
        // because it is itself the result when there is nothing to send.
        std::optional<ReplyState> result;
        const Date start = clock.now();
        model.actions().sendMessage(item, text, [&](const ReplyState &state) { result = state; });
        // The wait itself moves the virtual clock: each check without a result adds one step. At
        // 0.05 a wait of 15 virtual seconds takes about 300 checks, at 0.001 one second takes
        // about 1000.
        const bool ended = until(
            [&] {
                // Looked at before the clock moves, so no further step is added to `after` once
                // the result is there.
                if (result)
                    return true;
                clock.advance(step);
                return false;
            },
            30000);
        // An EXPECT, because GoogleTest's ASSERT macros cannot be used in a function that returns
        // a value. After a time-out the default state is returned.
        EXPECT_TRUE(ended) << "the send did not end";
        return {result.value_or(ReplyState{}), clock.now().since(start)};
    }

    std::unique_ptr<Fixtures::HomeTree> tree;
    std::unique_ptr<Fixtures::MessagesStore> store;
    std::unique_ptr<::ScopedEnv> home;
    // Path of the file that gets one line per run of a fake interpreter.
    QString runs;
};

} // namespace

TEST_F(RepliesTest, TheStandInMessagesSendsAndTheWatchSeesItSentAfterOneSecond)
{
    const QString interpreter = Fixtures::scriptInterpreter();
    ASSERT_FALSE(interpreter.isEmpty()) << "quillory-script is not built";
    ScriptHost::setInterpreterPath(interpreter);
    store->chat(QStringLiteral("chat900"), QStringLiteral("Band"), 43, QStringLiteral("iMessage;+;chat900"));
    store->chat(QStringLiteral("+15550001111"), QString(), 45, QStringLiteral("iMessage;-;+15550001111"));
    seed({}, {Source::messages});
    const auto model = make();

    // The spaces and the newline around the text must not keep the watch from finding the line in
    // the store. The step is small because the bounds below are tight.
    const Sent group = send(*model, chat(QStringLiteral("chat900"), QStringLiteral("Band"), true), QStringLiteral("  Rehearsal at 7\n"), 0.001);
    EXPECT_EQ(group.state, (ReplyState{Kind::sent, {}}));
    // The first look, a second after the script, sees it; the re-read of Messages follows.
    EXPECT_GE(group.after, 1.0);
    EXPECT_LT(group.after, 2.5);
    // A person Messages has no chat with yet gets one.
    EXPECT_EQ(send(*model, chat(QStringLiteral("ana@example.com"), QStringLiteral("Ana")), QStringLiteral("Hi")).state,
              (ReplyState{Kind::sent, {}}));
    // The title is spaced differently from the identifier; the chat in the store goes by the
    // identifier.
    EXPECT_EQ(send(*model, chat(QStringLiteral("+15550001111"), QStringLiteral("+1 555 000 1111")), QStringLiteral("Hello")).state,
              (ReplyState{Kind::sent, {}}));
}

TEST_F(RepliesTest, NothingToSendAndAHiddenAppSendNothing)
{
    fakeInterpreter(QString(), 0);
    store->chat(QStringLiteral("chat900"), QStringLiteral("Band"), 43, QStringLiteral("iMessage;+;chat900"));
    const auto model = make();
    const Item band = chat(QStringLiteral("chat900"), QStringLiteral("Band"), true);
    // Each copy differs from the valid `band` in one thing only, so an empty result can be put
    // down to that one thing.
    Item mail = band;
    mail.source = Source::mail;
    Item noPrefix = band;
    noPrefix.id = QStringLiteral("chat900");
    EXPECT_EQ(send(*model, band, QStringLiteral(" \n\t")).state, ReplyState{});
    EXPECT_EQ(send(*model, mail, QStringLiteral("Hi")).state, ReplyState{});
    EXPECT_EQ(send(*model, noPrefix, QStringLiteral("Hi")).state, ReplyState{});
    model->setHidden(true);
    // Unlike the three cases above, which end in the default state, a hidden app gives a failure
    // with a sentence to show.
    EXPECT_EQ(send(*model, band, QStringLiteral("Hi")).state, ReplyState::failed(QStringLiteral("Quillory is hidden.")));
    // Covers all four sends. The fake ends with status 0, so a script started by mistake would
    // show up here as a line in `runs`.
    EXPECT_EQ(runCount(), 0);
}

TEST_F(RepliesTest, AGroupMessagesNoLongerListsFailsWithoutAScript)
{
    fakeInterpreter(QString(), 0);
    const auto model = make();
    // The store has no chat404. A person without a chat can still be written to by address, but a
    // group can't, so the send ends before any script.
    EXPECT_EQ(send(*model, chat(QStringLiteral("chat404"), QStringLiteral("Old band"), true), QStringLiteral("Hi")).state,
              ReplyState::failed(QStringLiteral("Messages doesn't know this group any more. Open it in Messages.")));
    EXPECT_EQ(runCount(), 0);
}

TEST_F(RepliesTest, AFailedScriptSaysWhetherMessagesRefusedControl)
{
    store->chat(QStringLiteral("chat900"), QStringLiteral("Band"), 43, QStringLiteral("iMessage;+;chat900"));
    const auto model = make();
    // The exit status is the same in every row, so the error text alone decides the sentence.
    // Refusal is recognised without the error number and in any mix of capitals, as the second and
    // third rows show.
    const struct {
        const char *error;
        QString sentence;
    } cases[] = {
        {"execution error: Not authorized to send Apple events to Messages. (-1743)", automationText},
        {"Messages got an error: Not Authorized", automationText},
        {"Messages got an error: That is NOT ALLOWED here.", automationText},
        {"Messages got an error: Can't get chat id. (-1728)", notTakenText},
        {"", notTakenText},
    };
    for (const auto &c : cases) {
        fakeInterpreter(QString::fromUtf8(c.error), 1);
        EXPECT_EQ(send(*model, chat(QStringLiteral("chat900"), QStringLiteral("Band"), true), QStringLiteral("Hi")).state,
                  ReplyState::failed(c.sentence))
            << c.error;
    }
    // An interpreter that cannot start is a script that failed.
    ScriptHost::setInterpreterPath(folder + QStringLiteral("/no-such-interpreter"));
    EXPECT_EQ(send(*model, chat(QStringLiteral("chat900"), QStringLiteral("Band"), true), QStringLiteral("Hi")).state,
              ReplyState::failed(notTakenText));
}

TEST_F(RepliesTest, ALineNeverMarkedSentIsWaitingAfterFifteenSeconds)
{
    fakeInterpreter(QString(), 0);
    store->chat(QStringLiteral("+15550001111"), QString(), 45, QStringLiteral("iMessage;-;+15550001111"));
    const auto model = make();
    // The fake reports success but writes nothing to the store, so the watch looks in vain until
    // its time is up.
    const Sent sent = send(*model, chat(QStringLiteral("+15550001111"), QStringLiteral("Bo")), QStringLiteral("Hi"));
    EXPECT_EQ(sent.state, (ReplyState{Kind::waiting, {}}));
    EXPECT_GE(sent.after, 15.0);
    // Running out of time must not start a second script, which could send the line twice.
    EXPECT_EQ(runCount(), 1);
}

TEST_F(RepliesTest, ALineStoredBeforeTheChatScriptFailedIsWatchedNotSentAgain)
{
    fakeInterpreter(QStringLiteral("Messages got an error: timed out. (-1712)"), 1);
    const qint64 bo = store->chat(QStringLiteral("+15550001111"), QString(), 45, QStringLiteral("iMessage;-;+15550001111"));
    // Stands for a line that Messages stored before its script reported the time-out: same text,
    // from me, not yet marked sent.
    store->message(bo, {.text = QStringLiteral("Hi"), .date = clock.now(), .fromMe = true, .sent = 0});
    const auto model = make();
    EXPECT_EQ(send(*model, chat(QStringLiteral("+15550001111"), QStringLiteral("Bo")), QStringLiteral("Hi")).state,
              (ReplyState{Kind::waiting, {}}));
    EXPECT_EQ(runCount(), 1) << "the person script must not send the stored line again";

    // Without the line in the store, the person script tries, and its failure is the one told.
    QFile::remove(runs);
    // The stored "Hi" does not match "Other", so this line counts as not taken and the second
    // script may run.
    EXPECT_EQ(send(*model, chat(QStringLiteral("+15550001111"), QStringLiteral("Bo")), QStringLiteral("Other")).state,
              ReplyState::failed(notTakenText));
    // One run for the chat and one for the person; `runs` was removed above, so the earlier send
    // is not counted.
    EXPECT_EQ(runCount(), 2);
}

TEST_F(RepliesTest, AStoreThatCannotBeReadAfterTheChatScriptFailedSendsNothingMore)
{
    // The chat script takes the store away (as a lock held past the busy time-out would) and fails.
    ScriptHost::setInterpreterPath(Fixtures::shellTool(
        QStringLiteral("messages-unreadable"),
        QStringLiteral("cat > /dev/null\necho run >> '") + runs + QStringLiteral("'\nmv '") + store->path() + QStringLiteral("' '") +
            store->path() + QStringLiteral(".away'\necho 'Messages got an error: timed out. (-1712)' >&2\nexit 1")));
    store->chat(QStringLiteral("+15550001111"), QString(), 45, QStringLiteral("iMessage;-;+15550001111"));
    const auto model = make();
    // The chat is still found when the send starts, as the store moves away only during the
    // script. A store that can't be read is not proof that the line is absent, so the person
    // script stays out.
    EXPECT_EQ(send(*model, chat(QStringLiteral("+15550001111"), QStringLiteral("Bo")), QStringLiteral("Hi")).state,
              ReplyState::failed(notTakenText));
    EXPECT_EQ(runCount(), 1) << "a line Messages may hold must not go out again to the person";
}

TEST_F(RepliesTest, TheDemoWritesTheLineIntoItsChatAfterAMoment)
{
    const auto model = make({QStringLiteral("--demo")});
    const QList<Item> chats = model->index().all(Source::messages);
    ASSERT_FALSE(chats.isEmpty());
    // An unread chat is preferred, because only there does the check that `unread` is cleared
    // prove anything; the first chat is the fallback.
    Item unread = chats.first();
    for (const Item &item : chats) {
        if (item.unread) {
            unread = item;
            break;
        }
    }
    // Taken before the send, so that the last check can show that the whole write counts as one
    // change.
    const int revision = model->revision();
    const Date start = clock.now();
    const Sent sent = send(*model, unread, QStringLiteral(" See you there "));
    EXPECT_EQ(sent.state, (ReplyState{Kind::sent, {}}));
    EXPECT_GE(sent.after, 0.4);
    EXPECT_LT(sent.after, 1.0);
    const std::optional<Item> written = model->items().item(unread.id);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->body.endsWith(QStringLiteral("You: See you there")));
    EXPECT_EQ(written->snippet, QStringLiteral("You: See you there"));
    EXPECT_FALSE(written->unread);
    ASSERT_TRUE(written->modified);
    // The chat is stamped when the line is written and not when the send is called; the next check
    // keeps the stamp out of the future.
    EXPECT_GE(written->modified->since(start), 0.4);
    EXPECT_LE(written->modified->since(clock.now()), 0.0);
    EXPECT_EQ(model->demoState().demoSent, QStringList{QStringLiteral("See you there")});
    EXPECT_EQ(model->revision(), revision + 1);
}

// ---- Calls ----

TEST_F(RepliesTest, ACallGoesOnlyToTheHandlerOfItsKindAsOneArgument)
{
    // Must come before the applications folder is asked for below, since Qt derives that folder
    // from this variable on Linux. The entry then lands in the test's folder and not among the
    // user's own.
    const ::ScopedEnv dataHome("XDG_DATA_HOME", folder + QStringLiteral("/data"));
    const QString out = folder + QStringLiteral("/call-arguments");
    // Writes the argument count first and then each argument on its own line, so a number split in
    // two would change the count.
    const QString dialer = Fixtures::shellTool(QStringLiteral("dialer"), QStringLiteral("printf '%s\\n' \"$#\" \"$@\" >> '") + out + QStringLiteral("'"));
    const QString entries = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(entries);
    QFile entry(entries + QStringLiteral("/org.example.Dialer.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The entry claims only the tel scheme, which is why the call to a mail address finds no
    // handler.
    entry.write("[Desktop Entry]\nType=Application\nName=Dialer\nExec=" + QFile::encodeName(dialer) + " --call %u\nMimeType=x-scheme-handler/tel;\n");
    entry.close();

    QList<QUrl> handed;
    // The bus name belongs to no open connection, so the workspace has no session bus to use. The
    // callback collects URLs passed on for opening, and a call must not end up there.
    LinuxWorkspace workspace(QDBusConnection(QStringLiteral("no session bus")), [&](const QUrl &url) {
        handed << url;
        return true;
    });
    ScopedWorkspace scoped(workspace);
    const auto model = make();
    // No handler takes audio calls to an address: nothing runs, and nothing else gets it.
    model->actions().call(QStringLiteral("ana@example.com"));
    model->actions().call(QStringLiteral("   "));
    // Numbers from contact cards may be spaced with no-break spaces and tabs.
    model->actions().call(QStringLiteral("+1\u00A0555 123\t4567"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, 5000));
    // The handler is a separate process that appends to the file. The extra wait gives an unwanted
    // second run time to show up in the comparison below.
    QTest::qWait(200);
    QFile recorded(out);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // Two arguments: the fixed --call and the URL in place of %u. The no-break space, the space
    // and the tab are gone from the number.
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()), QStringLiteral("2\n--call\ntel:+15551234567\n"));
    EXPECT_TRUE(handed.isEmpty());

    const auto demo = make({QStringLiteral("--demo")});
    RecordingWorkspace recording;
    ScopedWorkspace scopedRecording(recording);
    demo->actions().call(QStringLiteral("+1 555 123 4567"));
    // In the demo a call reaches neither the workspace nor the list of things the demo has opened.
    EXPECT_TRUE(recording.calls.isEmpty());
    EXPECT_TRUE(demo->demoState().demoOpened.isEmpty());
}

} // namespace QUILLORY_UNITY_ID
