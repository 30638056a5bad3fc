// Replying to a mail item in Mail's own reply window, with a new email to the sender when Mail
// cannot find the message. Nothing is ever sent from here.

#include "Model/WriteBacks.h"

#include "Connectors/Automation.h"
#include "Connectors/MailReply.h"
#include "Connectors/ReadError.h"
#include "Model/DemoState.h"
#include "Model/UserText.h"

namespace {

// The error as printed and its general sentence, where a refusal shows.
QString printedError(const std::exception &error)
{
    // Both texts are joined because the result is searched for signs of a refusal, and either part
    // may hold them.
    if (const auto *read = dynamic_cast<const ReadError *>(&error))
        return read->description() + QLatin1Char(' ') + read->localizedDescription();
    return userText(error);
}

const QString okAnswer = QStringLiteral("ok");
const QString refusedText =
    QStringLiteral("Quillory isn't allowed to control Mail. Turn it on in System Settings \u25B8 Privacy & Security \u25B8 Automation.");

} // namespace

// Tries Mail's reply window through a script first. A refusal only shows a sentence; a message not
// found, or another script error, goes on to newReply.
void WriteBacks::replyInMail(const Item &item, bool all)
{
    // One reply at a time: while a message is being looked for, further requests are dropped.
    if (item.source != Source::mail || mailBusy())
        return;
    if (demo) {
        demoState.demoMail.append((all ? QStringLiteral("all:") : QStringLiteral("reply:")) + item.id);
        return;
    }
    // The first handle with an "@" is the sender's address, so phone numbers are passed over. It
    // stays empty when there is none.
    QString address;
    for (const QString &handle : item.handles) {
        if (handle.contains(QLatin1Char('@'))) {
            address = handle;
            break;
        }
    }
    const std::optional<QStringList> arguments = MailReply::args(item, all ? MailReply::Mode::all : MailReply::Mode::reply);
    if (!arguments) {
        newReply(item, address);
        return;
    }
    // Set before the task starts, so a second click is already turned away while the task waits
    // its turn.
    setMailBusy(item.id);
    tasks.start([this, item, address, arguments = *arguments]() -> MainTask {
        bool refused = false;
        bool found = false;
        try {
            QCoro::Task<QString> replying = Automation::osascript(MailReply::script(), arguments);
            found = co_await std::move(replying) == okAnswer;
        } catch (const std::exception &error) {
            refused = refusesAutomation(printedError(error));
        }
        // Reached after an answer and after an error alike, as the catch above ends there;
        // otherwise no further reply could start.
        setMailBusy(std::nullopt);
        if (refused)
            links.problem(refusedText);
        else if (!found)
            newReply(item, address);
    });
}

void WriteBacks::newReply(const Item &item, const QString &address)
{
    // The fallback makes the link for a new email from the address and title. When it makes none,
    // Mail is opened and the sentence asks the user to reply there.
    if (const std::optional<QString> link = MailReply::fallback(address, item.title)) {
        openURL(*link);
        links.problem(QStringLiteral("Mail couldn't find that email, so a new email to ") + address + QStringLiteral(" opened instead."));
        return;
    }
    open(bundleID(item.source));
    links.problem(QStringLiteral("Mail couldn't find that email. Mail is open so you can reply there."));
}
