// The stand-in Mail: it finds the message by its row id among the inbox messages of Mail's
// index, tests the subject and sender as Mail's script does (ignoring case, as script text
// comparisons do), and opens a reply by noting it in Mail's outbox.

#include "StandInOutbox.h"

#include "Connectors/ForeignDB.h"
#include "Connectors/MailConnector.h"
#include "Connectors/MailReply.h"
#include "ScriptHost.h"

#include <QJsonObject>

namespace QUILLORY_UNITY_ID {

// Arguments are the row id, a subject part, a sender part and the mode. Bad arguments throw, while
// lookup results come back as words: "none" for no such message, "other" when the row exists but
// its subject or sender doesn't match.
QString reply(const QStringList &arguments)
{
    // Names the first missing item, counted from 1: with two arguments it reports item 3.
    if (arguments.size() < 4)
        throw ScriptHost::Failure(QStringLiteral("Can't get item %1 of argv. (-1728)").arg(arguments.size() + 1));
    const std::optional<qint64> row = MailConnector::decimal(arguments[0].trimmed());
    if (!row)
        throw ScriptHost::Failure(QStringLiteral("Can't make \"%1\" into type integer. (-1700)").arg(arguments[0]));
    const QString &want = arguments[1];
    const QString &address = arguments[2];
    const QString &mode = arguments[3];

    const std::unique_ptr<ForeignDB> db = ForeignDB::open(MailConnector().path());
    // An index that can't be opened answers the same as a message that isn't found.
    if (!db)
        return QStringLiteral("none");
    const QSet<QString> columns = db->columns(QStringLiteral("messages"));
    // Naming a column the table lacks would fail the whole query, so an empty literal takes its
    // place and mid is then empty.
    const QString messageID = columns.contains(QStringLiteral("message_id")) ? QStringLiteral("m.message_id") : QStringLiteral("''");
    // The left joins keep a message that has no subject or sender row. One without a mailbox still
    // drops out, because a NULL url matches none of the LIKE patterns.
    const QList<ForeignDB::Row> found = db->rows(
        QStringLiteral("SELECT s.subject AS subject, a.address AS address, a.comment AS sender, ") + messageID +
            QStringLiteral(" AS mid\nFROM messages m LEFT JOIN subjects s ON s.ROWID=m.subject LEFT JOIN addresses a ON a.ROWID=m.sender\n"
                           "     LEFT JOIN mailboxes mb ON mb.ROWID=m.mailbox\n"
                           "WHERE m.ROWID=? AND m.deleted=0 AND (LOWER(mb.url) LIKE '%/inbox' OR LOWER(mb.url) LIKE '%/inbox/%' "
                           "OR LOWER(mb.url) LIKE '%/inbox.mbox')"),
        {*row});
    if (found.isEmpty())
        return QStringLiteral("none");
    const ForeignDB::Row &message = found.first();
    const QString subject = message.str(QStringLiteral("subject"));
    const QString from = message.str(QStringLiteral("address"));
    const QString name = message.str(QStringLiteral("sender"));
    // Mail's sender text: the display name and the address in angle brackets.
    const QString sender = name.isEmpty() ? from : name + QStringLiteral(" <") + from + QLatin1Char('>');
    if (!want.isEmpty() && !subject.contains(want, Qt::CaseInsensitive))
        return QStringLiteral("other");
    // The test runs on the whole sender text, so a part of the display name matches as well as the
    // address. An empty argument skips the test.
    if (!address.isEmpty() && !sender.contains(address, Qt::CaseInsensitive))
        return QStringLiteral("other");
    // Show returns before the outbox is touched, but only after the subject and sender have
    // matched.
    if (mode == MailReply::rawValue(MailReply::Mode::show))
        return QStringLiteral("mid:") + message.str(QStringLiteral("mid"));
    // Any mode other than show and all is noted as a reply to the sender alone.
    const bool all = mode == MailReply::rawValue(MailReply::Mode::all);
    StandInOutbox::append(QStringLiteral("mail-outbox.jsonl"),
                          QJsonObject{{QStringLiteral("reply"), *row},
                                      {QStringLiteral("all"), all},
                                      {QStringLiteral("to"), from},
                                      {QStringLiteral("subject"), QStringLiteral("Re: ") + subject}});
    return QStringLiteral("ok");
}

// Constructed during static initialization, this pairs the reply script's text with the function
// above.
const ScriptHost::Registration registration(MailReply::script(), reply);

} // namespace QUILLORY_UNITY_ID
