// Replies to Messages chats, with the watch on Messages' store that tells whether the line went
// out, and calls.

#include "Model/WriteBacks.h"

#include "Connectors/Automation.h"
#include "Connectors/Background.h"
#include "Connectors/MessagesSend.h"
#include "Index/Index.h"
#include "Model/DemoState.h"
#include "Model/UserText.h"
#include "Workspace.h"

#include <QUrl>

namespace {

using Outcome = MessagesSend::Outcome;

const QString chatPrefix = QStringLiteral("messages:");
const QString groupKind = QStringLiteral("group");
const QString hiddenText = QStringLiteral("Quillory is hidden.");
const QString unknownGroupText = QStringLiteral("Messages doesn't know this group any more. Open it in Messages.");
const QString notDeliveredText = QStringLiteral("Not delivered. Open the chat in Messages to try again.");
// A demo send takes as long as a quick real one would seem to.
constexpr double demoPause = 0.4;
// Messages gets this many one-second looks to mark the line sent or failed.
constexpr int watchChecks = 15;

// The sentence for a script Messages did not run.
QString scriptFailure(const QString &error)
{
    if (refusesAutomation(error))
        return QStringLiteral("Quillory isn't allowed to control Messages. Turn it on in System Settings \u25B8 Privacy & Security \u25B8 Automation.");
    return QStringLiteral("Messages didn't take it. Open the chat in Messages to send it there.");
}

// Runs a send script; none when it ran, else its error's text. An interpreter that does not
// start is a script that failed.
QCoro::Task<std::optional<QString>> trySend(QString script, QStringList arguments)
{
    try {
        QCoro::Task<QString> running = Automation::osascript(std::move(script), std::move(arguments));
        co_await std::move(running);
        co_return std::nullopt;
    } catch (const std::exception &error) {
        co_return userText(error);
    }
}

QCoro::Task<Outcome> readOutcome(QString chat, QString text, Date since)
{
    QCoro::Task<Outcome> reading = Background::run([chat, text, since] { return MessagesSend::outcome(chat, text, since); });
    co_return co_await std::move(reading);
}

} // namespace

TaskHandle WriteBacks::sendMessage(const Item &item, const QString &text, std::function<void(const ReplyState &)> done)
{
    return tasks.start([this, item, text = text.trimmed(), done = std::move(done)]() -> MainTask {
        if (item.source != Source::messages || text.isEmpty() || !item.id.startsWith(chatPrefix)) {
            done(ReplyState{});
            co_return;
        }
        if (links.hidden()) {
            done(ReplyState::failed(hiddenText));
            co_return;
        }
        if (demo) {
            co_await Tasks::sleep(demoPause);
            done(demoSend(item, text));
            co_return;
        }

        const QString chat = item.id.mid(chatPrefix.size());
        const bool group = item.kind == groupKind;
        const Date start = Date::now();
        QCoro::Task<std::optional<QString>> looking = Background::run([chat] { return MessagesSend::chatID(chat); });
        const std::optional<QString> guid = co_await std::move(looking);

        std::optional<QString> error;
        if (guid) {
            QCoro::Task<std::optional<QString>> toChat = trySend(MessagesSend::toChat(), QStringList{text, *guid});
            error = co_await std::move(toChat);
            if (error && !group) {
                // Messages may have stored the line before the script failed; only a line it
                // surely does not have goes out again, to the person. A store it cannot read now
                // leaves the chat script's failure standing: sending again might send twice.
                co_await Tasks::sleep(1);
                QCoro::Task<Outcome> reading = readOutcome(chat, text, start);
                const Outcome stored = co_await std::move(reading);
                if (stored == Outcome::none) {
                    QCoro::Task<std::optional<QString>> toPerson = trySend(MessagesSend::toPerson(), QStringList{text, chat});
                    error = co_await std::move(toPerson);
                } else if (stored != Outcome::unreadable) {
                    error.reset();
                }
            }
        } else if (group) {
            done(ReplyState::failed(unknownGroupText));
            co_return;
        } else {
            QCoro::Task<std::optional<QString>> toPerson = trySend(MessagesSend::toPerson(), QStringList{text, chat});
            error = co_await std::move(toPerson);
        }
        if (error) {
            done(ReplyState::failed(scriptFailure(*error)));
            co_return;
        }

        Outcome outcome = Outcome::waiting;
        for (int check = 0; check < watchChecks; ++check) {
            co_await Tasks::sleep(1);
            QCoro::Task<Outcome> reading = readOutcome(chat, text, start);
            outcome = co_await std::move(reading);
            if (outcome == Outcome::sent || outcome == Outcome::failed)
                break;
        }
        QCoro::Task<> rereading = links.readAgain(Source::messages);
        co_await std::move(rereading);
        if (outcome == Outcome::sent)
            done(ReplyState{ReplyState::Kind::sent, {}});
        else if (outcome == Outcome::failed)
            done(ReplyState::failed(notDeliveredText));
        else
            done(ReplyState{ReplyState::Kind::waiting, {}});
    });
}

ReplyState WriteBacks::demoSend(const Item &item, const QString &text)
{
    Item chat = item;
    for (const Item &stored : index.all(Source::messages)) {
        if (stored.id == item.id) {
            chat = stored;
            break;
        }
    }
    const QString line = QStringLiteral("You: ") + text;
    chat.body = chat.body.isEmpty() ? line : chat.body + QLatin1Char('\n') + line;
    chat.snippet = line;
    chat.modified = Date::now();
    chat.unread = false;
    try {
        index.upsert(chat);
    } catch (const std::exception &) {
        // The demo chat keeps its old text; the send still counts.
    }
    demoState.demoSent.append(text);
    links.recount();
    links.written(ContentChange::of(ContentChange::Kind::write, Source::messages, {chat.id}));
    return ReplyState{ReplyState::Kind::sent, {}};
}

void WriteBacks::call(const QString &handle)
{
    if (demo)
        return;
    QString target = handle;
    target.removeIf([](QChar c) { return c.isSpace(); });
    if (target.isEmpty())
        return;
    const QUrl link((target.contains(QLatin1Char('@')) ? QStringLiteral("facetime-audio:") : QStringLiteral("tel:")) + target,
                    QUrl::StrictMode);
    if (link.isValid())
        Workspace::current().openURL(link);
}
