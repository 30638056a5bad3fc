// Replying to mail items in Mail through the stand-in Mail, and the new email that takes over
// when Mail cannot find the message.
#include "QuilloryApp/Support/ModelFixture.h"

#include "Fixtures/HomeTree.h"
#include "Fixtures/MailStore.h"
#include "Fixtures/Outbox.h"
#include "Fixtures/Programs.h"
#include "Model/DemoState.h"
#include "Model/WriteBacks.h"
#include "ScopedEnv.h"
#include "ScriptHost.h"
#include "Workspace.h"

#include <QJsonObject>
#include <QStandardPaths>

namespace QUILLORY_UNITY_ID {

namespace {

// The data folder is asked for at each call, so a test that changes HOME has to do so before it
// calls this.
QString outboxPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quillory-platform/mail-outbox.jsonl");
}

QList<QJsonObject> mailOutbox()
{
    return Fixtures::outbox(QStringLiteral("mail-outbox.jsonl"));
}

// The row becomes the number in the item's id, so row 7 gives "mail:7", and the reply finds the
// message by it. The handles are where the address for a new email comes from.
Item mail(qint64 row, const QString &subject, const QStringList &handles = {QStringLiteral("ana@example.com")})
{
    Item made = ItemFactory::item(Source::mail, QString::number(row), subject);
    made.handles = handles;
    return made;
}

class MailActionsTest : public ModelFixture::Test {
protected:
    void TearDown() override
    {
        // The interpreter path is set on ScriptHost itself, not on the model, so it would carry
        // over into the next test if it were not reset here.
        ScriptHost::setInterpreterPath(std::nullopt);
        ModelFixture::Test::TearDown();
    }

    // A reply runs as a task. Its banner, opened addresses and outbox record can be checked only
    // once no task is unfinished.
    void settle(AppModel &model) { EXPECT_TRUE(until([&] { return model.tasks().unfinished() == 0; })) << "a task did not end"; }

    RecordingWorkspace workspace;
    // Declared after the workspace it refers to. Members are destroyed in reverse order, so this
    // one goes while the recorder still exists.
    ScopedWorkspace scopedWorkspace{workspace};
};

} // namespace

TEST_F(MailActionsTest, MailOpensItsReplyWindowElseANewEmailOpensAndTheBannerSaysSo)
{
    const QString interpreter = Fixtures::scriptInterpreter();
    ASSERT_FALSE(interpreter.isEmpty()) << "quillory-script is not built";
    Fixtures::HomeTree tree;
    Fixtures::MailStore store;
    const qint64 inbox = store.mailbox(QStringLiteral("imap://ACC/INBOX"));
    // The reply below matches this message by both row and subject, and the later steps break one
    // or the other.
    const qint64 row = store.message({.subject = QStringLiteral("Budget"), .address = QStringLiteral("ana@example.com"),
                                      .received = Date::now(), .mailbox = inbox, .messageID = QStringLiteral("r2.42@mail.example.com")});
    const ScopedEnv home("HOME", tree.home());
    ScriptHost::setInterpreterPath(interpreter);
    // Records from an earlier run would spoil the exact comparison and the count below.
    QFile::remove(outboxPath());
    const auto model = make();

    model->actions().replyInMail(mail(row, QStringLiteral("Budget")), true);
    // Checked before the task has had a chance to end: the item is marked busy within the call
    // itself, which is what makes the next reply be turned away.
    EXPECT_EQ(model->actions().mailBusy(), QStringLiteral("mail:") + QString::number(row));
    // A reply while one is under way does nothing, whatever the item.
    model->actions().replyInMail(mail(row + 1, QStringLiteral("Other")), false);
    settle(*model);
    EXPECT_EQ(model->actions().mailBusy(), std::nullopt);
    // Exactly one record, so the second reply left no trace. It carries "all" from the first call
    // and the subject with "Re: " in front.
    EXPECT_EQ(mailOutbox(), (QList<QJsonObject>{{{QStringLiteral("reply"), row},
                                                 {QStringLiteral("all"), true},
                                                 {QStringLiteral("to"), QStringLiteral("ana@example.com")},
                                                 {QStringLiteral("subject"), QStringLiteral("Re: Budget")}}}));
    EXPECT_EQ(model->problem(), std::nullopt);
    EXPECT_TRUE(workspace.calls.isEmpty());

    // The subject changed under that row: Mail answers "other", and a new email opens.
    model->actions().replyInMail(mail(row, QStringLiteral("Budget plan")), false);
    settle(*model);
    // The colon and the blanks of the subject are percent-encoded, so "Re: " becomes "Re%3A%20".
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("url mailto:ana@example.com?subject=Re%3A%20Budget%20plan")});
    EXPECT_EQ(model->problem(), QStringLiteral("Mail couldn't find that email, so a new email to ana@example.com opened instead."));
    // Still the one record from the first reply, so the mismatch wrote no reply in Mail.
    EXPECT_EQ(mailOutbox().size(), 1);

    // Gone from the inbox and no address to write to: Mail itself opens.
    workspace.calls.clear();
    // A phone number is the only handle here, so there is no address for a new email to fall back
    // on.
    model->actions().replyInMail(mail(row + 100, QStringLiteral("Budget"), {QStringLiteral("+15550001111")}), false);
    settle(*model);
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("open com.apple.mail")});
    EXPECT_EQ(model->problem(), QStringLiteral("Mail couldn't find that email. Mail is open so you can reply there."));

    // An id without a row goes to the new email at once, without a script.
    workspace.calls.clear();
    Item noRow = mail(0, QStringLiteral("No subject"));
    // Set by hand because the helper makes ids from numbers only.
    noRow.id = QStringLiteral("mail:abc");
    model->actions().replyInMail(noRow, false);
    // No settle() comes first: this path finishes within the call and never leaves the item busy.
    EXPECT_EQ(model->actions().mailBusy(), std::nullopt);
    // The title "No subject" is not carried over, so the address has no subject part.
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("url mailto:ana@example.com")});
}

TEST_F(MailActionsTest, ARefusedScriptAsksForAutomationAndOtherFailuresFallBack)
{
    const auto model = make();
    // The first two errors are both refusals, one with its code and one in capitals without a
    // code. They open nothing, since the banner asks for a setting to be changed, while the
    // timeout is treated like a message that was not found.
    const struct {
        const char *error;
        std::optional<QString> problem;
        QStringList calls;
    } cases[] = {
        {"execution error: Not authorized to send Apple events to Mail. (-1743)",
         QStringLiteral("Quillory isn't allowed to control Mail. Turn it on in System Settings \u25B8 Privacy & Security \u25B8 Automation."), {}},
        {"Mail got an error: NOT AUTHORIZED",
         QStringLiteral("Quillory isn't allowed to control Mail. Turn it on in System Settings \u25B8 Privacy & Security \u25B8 Automation."), {}},
        {"Mail got an error: AppleEvent timed out. (-1712)",
         QStringLiteral("Mail couldn't find that email, so a new email to ana@example.com opened instead."),
         {QStringLiteral("url mailto:ana@example.com?subject=Re%3A%20Budget")}},
    };
    for (const auto &c : cases) {
        workspace.calls.clear();
        // Clears the banner so that the text checked below comes from this round.
        model->setProblem(std::nullopt);
        ScriptHost::setInterpreterPath(Fixtures::shellTool(QStringLiteral("mail-fails"), QStringLiteral("cat > /dev/null\necho '") +
                                                                                             QString::fromUtf8(c.error) +
                                                                                             QStringLiteral("' >&2\nexit 1")));
        model->actions().replyInMail(mail(7, QStringLiteral("Budget")), false);
        settle(*model);
        EXPECT_EQ(model->problem(), c.problem) << c.error;
        EXPECT_EQ(workspace.calls, c.calls) << c.error;
        EXPECT_EQ(model->actions().mailBusy(), std::nullopt) << c.error;
    }
}

TEST_F(MailActionsTest, TheDemoRecordsEachReplyAndRunsNothing)
{
    // Points at a file that is not there, so a script started by mistake could not run.
    ScriptHost::setInterpreterPath(folder + QStringLiteral("/no-interpreter"));
    const auto model = make({QStringLiteral("--demo")});
    model->actions().replyInMail(mail(7, QStringLiteral("Budget")), false);
    model->actions().replyInMail(mail(8, QStringLiteral("Plan")), true);
    model->actions().replyInMail(ItemFactory::item(Source::messages, QStringLiteral("x")), false);
    // The entries show the kind of reply and the item's id, in call order. The messages item adds
    // none. Both mail replies are recorded without waiting in between, so the first does not block
    // the second as a running script would.
    EXPECT_EQ(model->demoState().demoMail, (QStringList{QStringLiteral("reply:mail:7"), QStringLiteral("all:mail:8")}));
    EXPECT_EQ(model->actions().mailBusy(), std::nullopt);
}

} // namespace QUILLORY_UNITY_ID
