/*
 * Drives the demo's mail actions and asserts on what the demo state recorded. The entry point
 * keeps one MailRun in its frame and awaits go(), which looks up the demo email, checks the Inbox,
 * then hands the email to replies() and later to scriptArguments(). The steps share the demo's
 * lists of recorded actions, and these are compared as whole lists, so an extra or reordered
 * action fails a check. Whether Mail was running is noted before anything else happens, because
 * the last count is judged against it.
 */
#include "Checks/MailCheck.h"

#include "Checks/CheckRun.h"
#include "Checks/SendingTools.h"
#include "Connectors/MailReply.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "Model/ItemQueries.h"
#include "Model/Navigation.h"
#include "Model/WriteBacks.h"
#include "Workspace.h"

#include <algorithm>

namespace {

// The index must hold an email with this id or go() stops the run. It has no numeric part, and
// scriptArguments() expects MailReply to refuse it for that kind of id.
const QString emailID = QStringLiteral("mail:demo-dinner");
// The sender of the made-up email that Mail would know by its row id.
const QString madeUpSender = QStringLiteral("jo@example.com");

class MailRun {
public:
    explicit MailRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("mailCheck"))) {}

    QCoro::Task<> go();

private:
    void replies(const Item &email);
    void scriptArguments(const Item &email);

    AppModel &model;
    // Initialised from the member model, so it must stay declared after it: members are set up in
    // declaration order.
    DemoState &demo = model.demoState();
    CheckRun run;
};

void MailRun::replies(const Item &email)
{
    // Only the difference from this count is judged, so anything recorded as sent earlier doesn't
    // matter.
    const qsizetype sentBefore = demo.demoSent.size();
    model.actions().replyInMail(email, false);
    model.actions().replyInMail(email, true);
    // The whole list is compared, so it must have been empty before, and the plain reply must come
    // first: "reply:mail:demo-dinner", then "all:mail:demo-dinner".
    run.check(QStringLiteral("Reply and Reply All reach Mail's reply window"),
              demo.demoMail == QStringList{QStringLiteral("reply:") + emailID, QStringLiteral("all:") + emailID},
              demo.demoMail.join(QStringLiteral(", ")));
    const std::optional<QString> busy = model.actions().mailBusy();
    run.check(QStringLiteral("Nothing is sent"), demo.demoSent.size() == sentBefore && !busy,
              QStringLiteral("sent ") + QString::number(demo.demoSent.size() - sentBefore) + QStringLiteral(", busy ") +
                  busy.value_or(QStringLiteral("no")));

    const QList<Item> notes = model.index().all(Source::notes);
    if (!notes.isEmpty()) {
        model.actions().replyInMail(notes.first(), false);
        // The two entries come from the replies above; a third would mean the note was accepted.
        run.check(QStringLiteral("A note has no Reply"), demo.demoMail.size() == 2, QString::number(demo.demoMail.size()) + QStringLiteral(" taps"));
    }
}

void MailRun::scriptArguments(const Item &email)
{
    Item madeUp;
    madeUp.id = QStringLiteral("mail:812");
    madeUp.source = Source::mail;
    madeUp.title = QStringLiteral("Saturday?");
    madeUp.handles = {madeUpSender};
    const bool demoRefused = !MailReply::args(email, MailReply::Mode::reply);
    // Takes in demoRefused, so the single assertion below covers both halves. For the made-up
    // email the "mail:" prefix is dropped and 812 goes first, then title, sender and mode.
    const bool realPassed = demoRefused &&
        MailReply::args(madeUp, MailReply::Mode::reply) ==
            QStringList{QStringLiteral("812"), QStringLiteral("Saturday?"), madeUpSender, QStringLiteral("reply")};
    run.check(QStringLiteral("Only a real Mail id goes to Mail"), realPassed, QStringLiteral("demo id refused, real id passed"));
    // The title "Saturday?" becomes "Re: Saturday?", and its colon, space and question mark are
    // then percent-encoded as %3A, %20 and %3F.
    run.check(QStringLiteral("Not found means a new email to the sender"),
              MailReply::fallback(madeUpSender, QStringLiteral("Saturday?")) ==
                  QStringLiteral("mailto:") + madeUpSender + QStringLiteral("?subject=Re%3A%20Saturday%3F"),
              QStringLiteral("Re: added once"));
}

QCoro::Task<> MailRun::go()
{
    co_await run.begin();
    const QString mail = bundleID(Source::mail);
    const int mailBefore = Workspace::current().running(mail);
    model.navigation().setSearch(QString());
    model.navigation().setSelection(Pane{Pane::Kind::inbox});
    co_await CheckRun::settle(900);

    const QList<Item> emails = model.index().all(Source::mail);
    const auto found = std::find_if(emails.cbegin(), emails.cend(), [](const Item &item) { return item.id == emailID; });
    // The run has to end here, because the line after it dereferences found.
    if (found == emails.cend())
        co_await run.stop(QStringLiteral("FAIL no demo email ") + emailID);
    const Item email = *found;

    const QList<Item> inbox = model.items().recent(SourceInfo::inbox(), std::nullopt, 300);
    const qsizetype inboxEmails = std::count_if(inbox.cbegin(), inbox.cend(), [](const Item &item) { return item.source == Source::mail; });
    run.check(QStringLiteral("The demo email is in Inbox"),
              std::any_of(inbox.cbegin(), inbox.cend(), [](const Item &item) { return item.id == emailID; }),
              QString::number(inboxEmails) + QStringLiteral(" emails"));

    demo.setDemoOpen(emailID);
    co_await CheckRun::settle(900);
    replies(email);

    model.actions().open(email);
    co_await CheckRun::settle(1500);
    const int mailNow = Workspace::current().running(mail);
    // A Mail that was already running proves nothing, so it passes. With none before, the count
    // must still be 0: before 0 and now 1 fails and prints STARTED.
    run.check(QStringLiteral("Open in Mail stays in the demo"), demo.demoOpened == QStringList{emailID} && (mailBefore > 0 || mailNow == 0),
              QStringLiteral("opened ") + demo.demoOpened.join(QStringLiteral(", ")) + QStringLiteral(", Mail ") +
                  (mailBefore > 0 ? QStringLiteral("was already open") : mailNow == 0 ? QStringLiteral("not started") : QStringLiteral("STARTED")));

    scriptArguments(email);
    co_await run.hold(QString());

    const QStringList tools = SendingTools::names();
    // An empty list would pass too, so the names are printed as the detail.
    run.check(QStringLiteral("No agent tool sends"), std::none_of(tools.cbegin(), tools.cend(), &SendingTools::sends),
              tools.join(QStringLiteral(", ")));
    co_await run.end();
}

} // namespace

MainTask MailCheck::run(AppModel &model)
{
    // The run lives in the task's frame; the check ends the process, so the task never returns.
    MailRun mailRun(model);
    co_await mailRun.go();
}
