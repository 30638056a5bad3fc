/*
 * Turns the Messages database into one item per recently active chat. fetch() hands read() to a
 * background task; read() opens the store, checks which columns it has, and puts the time bounds
 * and the optional SQL into a Query that item() uses for each chat row. item() runs further
 * queries for the newest lines, the unread count, the people and, through files(), the
 * attachments. Both time bounds go through StoreTime first, because the store's dates are compared
 * in its own unit. A store that does not open raises an error, while one without the expected
 * layout gives an empty list.
 */
#include "MessagesConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "ReadError.h"
#include "StoreTime.h"
#include "Typedstream.h"

#include "Model/Handles.h"

#include <QFileInfo>
#include <QSet>

namespace {

// One message of a chat as the chat's item shows it: one line of the body, so a line break
// inside a message can never start a line of its own, and only the user's own lines begin
// "You: ". ident is the chat's, the sender of a message whose handle is unknown.
QString line(const ForeignDB::Row &row, bool group, const QString &ident)
{
    QString text = MessagesConnector::text(row);
    if (text.isEmpty()) {
        text = QStringLiteral("Attachment");
    } else {
        // Inline attachments leave an object replacement character in the text.
        text.remove(QChar(0xFFFC));
        // The pair goes before the single characters, so a Windows line break becomes one space
        // and not two.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        for (const QChar brk : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)})
            text.replace(brk, QLatin1Char(' '));
        text = text.trimmed();
    }
    if (row.integer(QStringLiteral("me")) == 1)
        return QStringLiteral("You: ") + text;
    const std::optional<QString> who = Handles::any(row.str(QStringLiteral("who")));
    // In a group each incoming line carries its sender; in a chat with one person the sender is
    // left out as plain from the context.
    if (group && who)
        return *who + QStringLiteral(": ") + text;
    // An incoming text that itself begins with "You: " would read as the user's own line, so a
    // sender is put before it even outside groups. With no usable handle, "You: hi" in chat X
    // becomes "X: You: hi".
    if (text.startsWith(QStringLiteral("You: ")))
        return who.value_or(Handles::any(ident).value_or(ident)) + QStringLiteral(": ") + text;
    return text;
}

} // namespace

QString MessagesConnector::path() const
{
    return DiskAccess::lib(QString::fromLatin1(store));
}

QString MessagesConnector::attachments()
{
    return DiskAccess::lib(QString::fromLatin1(attachmentFolder));
}

QCoro::Task<QList<Item>> MessagesConnector::fetch() const
{
    // The work holds its own copy of the connector and of the time, so it does not depend on this
    // object while it runs in the background, and the bounds count from the fetch and not from
    // when the work gets its turn.
    const MessagesConnector self(*this);
    const Date now = Date::now();
    auto work = [self, now] { return self.read(now); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> MessagesConnector::read(Date now) const
{
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(path());
    if (!db)
        throw ReadError::noAccess();
    const QSet<QString> columns = db->columns(QStringLiteral("message"));
    // Without message dates or the table that ties messages to chats nothing below can run, so
    // such a store counts as having no chats.
    if (!columns.contains(QStringLiteral("date")) || !db->hasTable(QStringLiteral("chat_message_join")))
        return {};
    Query query;
    // The bounds reach back 60 days for chats (5,184,000 seconds) and 14 days for unread messages
    // (1,209,600 seconds).
    query.recentSince = StoreTime::nanoseconds(now.adding(-recent));
    query.unreadSince = StoreTime::nanoseconds(now.adding(-unreadWindow));
    query.hasHandle = columns.contains(QStringLiteral("handle_id"));
    // Stays empty when the store lacks the column, so the clause drops out of both statements in
    // item() instead of making them fail.
    if (columns.contains(QStringLiteral("associated_message_type")))
        query.reactions = QStringLiteral("AND m.associated_message_type=0");
    // The joins leave out chats without messages, and HAVING tests the newest message of each
    // chat. Sorting comes before the limit, so with more than 250 recent chats the ones quiet the
    // longest are dropped.
    const QList<ForeignDB::Row> rows = db->rows(
        QStringLiteral("SELECT c.ROWID AS chat, c.chat_identifier AS ident, c.display_name AS name, c.style AS style, MAX(m.date) AS last\n"
                       "FROM chat c JOIN chat_message_join j ON j.chat_id=c.ROWID JOIN message m ON m.ROWID=j.message_id\n"
                       "GROUP BY c.ROWID HAVING last > ? ORDER BY last DESC LIMIT %1")
            .arg(chats),
        {query.recentSince});
    QList<Item> items;
    items.reserve(rows.size());
    for (const ForeignDB::Row &row : rows)
        items.append(item(row, *db, query));
    return items;
}

Item MessagesConnector::item(const ForeignDB::Row &chat, const ForeignDB &db, const Query &query)
{
    const qint64 chatID = chat.integer(QStringLiteral("chat"));
    const QString ident = chat.str(QStringLiteral("ident"));
    const bool group = chat.integer(QStringLiteral("style")) == groupStyle;

    // The LEFT JOIN keeps messages whose handle has no row, such as one with an unknown sender; an
    // inner join would lose them. When the message table has no handle_id, an empty sender stands
    // in so the row keeps the same columns.
    const QString lineQuery =
        QStringLiteral("SELECT m.text AS text, m.attributedBody AS body, m.date AS date, m.is_from_me AS me, ") +
        (query.hasHandle ? QStringLiteral("h.id") : QStringLiteral("''")) +
        QStringLiteral(" AS who\nFROM message m JOIN chat_message_join j ON j.message_id=m.ROWID ") +
        (query.hasHandle ? QStringLiteral("LEFT JOIN handle h ON h.ROWID=m.handle_id") : QString()) +
        QStringLiteral("\nWHERE j.chat_id=? ") + query.reactions + QStringLiteral(" ORDER BY m.date DESC LIMIT 4");
    QStringList lines;
    for (const ForeignDB::Row &row : db.rows(lineQuery, {chatID}))
        lines.append(line(row, group, ident));

    // Only incoming messages inside the unread window count, so one left unread for three weeks no
    // longer marks the chat.
    const QList<ForeignDB::Row> counted = db.rows(
        QStringLiteral("SELECT COUNT(*) AS n FROM message m JOIN chat_message_join j ON j.message_id=m.ROWID\n"
                       "WHERE j.chat_id=? AND m.is_from_me=0 AND m.is_read=0 AND m.date > ? ") +
            query.reactions,
        {chatID, query.unreadSince});
    const qint64 unread = counted.isEmpty() ? 0 : counted.first().integer(QStringLiteral("n"));

    QStringList handles;
    for (const ForeignDB::Row &row :
         db.rows(QStringLiteral("SELECT h.id AS h FROM chat_handle_join x JOIN handle h ON h.ROWID=x.handle_id WHERE x.chat_id=?"),
                 {chatID})) {
        if (const std::optional<QString> handle = Handles::any(row.str(QStringLiteral("h"))))
            handles.append(*handle);
    }
    // When no linked handle can be used, the chat's own identifier is tried, and the list stays
    // empty if that is no handle either.
    if (handles.isEmpty()) {
        if (const std::optional<QString> handle = Handles::any(ident))
            handles.append(*handle);
    }

    // The query gave the newest line first. For rows D, C, B, A the snippet is D, while the body
    // reads A, B, C, D from top to bottom.
    QStringList oldestFirst(lines.crbegin(), lines.crend());
    return Item{
        .id = QStringLiteral("messages:") + ident,
        .source = Source::messages,
        .title = chat.str(QStringLiteral("name")),
        .snippet = lines.value(0),
        .container = group ? QStringLiteral("Group") : QString(),
        .handles = handles,
        .url = group ? std::nullopt : std::optional<QString>(QStringLiteral("sms:") + ident),
        .modified = StoreTime::since2001(chat.num(QStringLiteral("last"))),
        .body = oldestFirst.join(QLatin1Char('\n')),
        .kind = group ? QStringLiteral("group") : QStringLiteral("chat"),
        .unread = unread > 0,
        .files = files(db, chatID, query.recentSince),
    };
}

QString MessagesConnector::text(const ForeignDB::Row &row)
{
    const QString text = row.str(QStringLiteral("text"));
    if (!text.isEmpty())
        return text;
    // The archived text is used only when the value holds bytes; a missing value, another type or
    // an archive that yields no text ends as the empty string.
    const auto body = row.values.constFind(QStringLiteral("body"));
    if (body != row.values.constEnd()) {
        if (const auto *bytes = std::get_if<QByteArray>(&*body))
            return Typedstream::text(*bytes).value_or(QString());
    }
    return QString();
}

QList<Attached> MessagesConnector::files(const ForeignDB &db, qint64 chat, double since)
{
    if (!db.hasTable(QStringLiteral("attachment")) || !db.hasTable(QStringLiteral("message_attachment_join")))
        return {};
    const QSet<QString> columns = db.columns(QStringLiteral("attachment"));
    if (!columns.contains(QStringLiteral("filename")))
        return {};
    // Each filter is added only when its column exists, since naming an absent column would make
    // the whole statement fail.
    QString conditions;
    if (columns.contains(QStringLiteral("is_sticker")))
        conditions += QStringLiteral(" AND a.is_sticker=0");
    if (columns.contains(QStringLiteral("hide_attachment")))
        conditions += QStringLiteral(" AND a.hide_attachment=0");
    // The limit of 40 bounds the rows looked at, not the files returned, because rows can be
    // skipped in the loop below.
    const QString statement =
        QStringLiteral("SELECT a.filename AS f, ") +
        (columns.contains(QStringLiteral("transfer_name")) ? QStringLiteral("a.transfer_name") : QStringLiteral("''")) +
        QStringLiteral(" AS n, ") + (columns.contains(QStringLiteral("uti")) ? QStringLiteral("a.uti") : QStringLiteral("''")) +
        QStringLiteral(" AS u FROM attachment a\n"
                       "JOIN message_attachment_join x ON x.attachment_id=a.ROWID\n"
                       "JOIN chat_message_join j ON j.message_id=x.message_id JOIN message m ON m.ROWID=x.message_id\n"
                       "WHERE j.chat_id=? AND m.date > ?") +
        conditions + QStringLiteral(" ORDER BY m.date DESC LIMIT 40");

    const QString previewSuffix = QStringLiteral(".pluginPayloadAttachment");
    const QString folder = attachments();
    QList<Attached> found;
    QSet<QString> met;
    for (const ForeignDB::Row &row : db.rows(statement, {chat, since})) {
        if (found.size() >= Attached::most)
            break;
        QString written = row.str(QStringLiteral("f"));
        // Dropping only the tilde keeps the slash, so "~/Library/a.jpg" becomes the home folder
        // followed by "/Library/a.jpg".
        if (written.startsWith(QLatin1String("~/")))
            written = DiskAccess::home() + written.mid(1);
        if (!written.startsWith(QLatin1Char('/')))
            continue;
        // The store may name any path at all; only regular files in Messages' own folder are
        // passed on, under their real path.
        const std::optional<QString> path = DiskAccess::inside(written, folder);
        // Comparing real paths lists a file once even when several messages carry it or the store
        // spells its path in different ways.
        if (!path || met.contains(*path) || !QFileInfo(*path).isFile())
            continue;
        met.insert(*path);
        QString name = row.str(QStringLiteral("n"));
        if (name.isEmpty())
            name = QFileInfo(written).fileName();
        // Checked after the fallback name is set, and against the stored path too, because a
        // transfer name may hide the suffix.
        if (name.endsWith(previewSuffix) || written.endsWith(previewSuffix))
            continue;
        found.append(Attached(name, *path, row.str(QStringLiteral("u"))));
    }
    return found;
}
