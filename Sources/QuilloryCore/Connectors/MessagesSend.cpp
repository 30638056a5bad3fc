/*
 * Holds the AppleScripts that send a text through Messages, and reads the Messages store to learn
 * what became of it. chatID() turns a chat's identifier into the guid that toChat() needs as its
 * second argument, and outcome() later looks for the text among the chat's outgoing messages. Both
 * lookups open the store for themselves and keep nothing between calls.
 */
#include "MessagesSend.h"

#include "DiskAccess.h"
#include "ForeignDB.h"
#include "MessagesConnector.h"
#include "StoreTime.h"

namespace {

std::unique_ptr<ForeignDB> openStore()
{
    return ForeignDB::open(DiskAccess::lib(QString::fromLatin1(MessagesConnector::store)));
}

} // namespace

QString MessagesSend::toChat()
{
    return QStringLiteral("on run argv\n"
                          "tell application \"Messages\" to send (item 1 of argv) to chat id (item 2 of argv)\n"
                          "end run");
}

QString MessagesSend::toPerson()
{
    return QStringLiteral("on run argv\n"
                          "tell application \"Messages\"\n"
                          "set s to 1st account whose service type = iMessage\n"
                          "send (item 1 of argv) to participant (item 2 of argv) of s\n"
                          "end tell\n"
                          "end run");
}

std::optional<QString> MessagesSend::chatID(const QString &identifier)
{
    const std::unique_ptr<ForeignDB> db = openStore();
    if (!db)
        return std::nullopt;
    // Several chat rows may share an identifier; the highest ROWID is taken as the newest.
    const QList<ForeignDB::Row> rows =
        db->rows(QStringLiteral("SELECT guid FROM chat WHERE chat_identifier=? ORDER BY ROWID DESC LIMIT 1"), {identifier});
    if (rows.isEmpty())
        return std::nullopt;
    const QString guid = rows.first().str(QStringLiteral("guid"));
    if (guid.isEmpty())
        return std::nullopt;
    return guid;
}

MessagesSend::Outcome MessagesSend::outcome(const QString &identifier, const QString &text, Date since)
{
    const std::unique_ptr<ForeignDB> db = openStore();
    if (!db)
        return Outcome::unreadable;
    const QSet<QString> columns = db->columns(QStringLiteral("message"));
    if (!columns.contains(QStringLiteral("is_from_me")) || !columns.contains(QStringLiteral("date")))
        return Outcome::unreadable;
    // With a slack of 3 seconds, a send at 12:00:10 accepts messages dated after 12:00:07.
    const double bound = StoreTime::nanoseconds(since.adding(-slack));
    // Constants replace absent columns: no error and already sent. On a store with neither column,
    // a matching row therefore counts as sent.
    const QString statement =
        QStringLiteral("SELECT m.text AS text, m.attributedBody AS body, ") +
        (columns.contains(QStringLiteral("error")) ? QStringLiteral("m.error") : QStringLiteral("0")) +
        QStringLiteral(" AS err,\n       ") +
        (columns.contains(QStringLiteral("is_sent")) ? QStringLiteral("m.is_sent") : QStringLiteral("1")) +
        QStringLiteral(" AS sent\n"
                       "FROM message m JOIN chat_message_join j ON j.message_id=m.ROWID JOIN chat c ON c.ROWID=j.chat_id\n"
                       "WHERE c.chat_identifier=? AND m.is_from_me=1 AND m.date > ? ORDER BY m.date DESC LIMIT 10");
    // Both sides are trimmed, so spaces or line breaks around the text do not prevent a match.
    // Only the ten newest outgoing messages are compared.
    const QString wanted = text.trimmed();
    for (const ForeignDB::Row &row : db->rows(statement, {identifier, bound})) {
        if (MessagesConnector::text(row).trimmed() != wanted)
            continue;
        // An error code outranks the sent flag, so it is tested first.
        if (row.integer(QStringLiteral("err")) != 0)
            return Outcome::failed;
        return row.integer(QStringLiteral("sent")) == 1 ? Outcome::sent : Outcome::waiting;
    }
    return Outcome::none;
}
