// The stand-in Messages: a send puts the message into the chat store as Messages records a
// delivered one, so the app's delivery check reads it back, and notes it in Messages' outbox.

#include "RunArgument.h"
#include "StandInOutbox.h"
#include "StandInStore.h"

#include "Connectors/DiskAccess.h"
#include "Connectors/MessagesConnector.h"
#include "Connectors/MessagesSend.h"
#include "Connectors/StoreTime.h"
#include "Date.h"
#include "ScriptHost.h"

#include <QJsonObject>
#include <QUuid>

namespace QUILLORY_UNITY_ID {

// Two send handlers share one path: open the chat store, begin a transaction, find or make the
// chat, insert the message through deliver, commit, and then add a line to the outbox. When a step
// before the commit throws, the store object is destroyed with its transaction open and rolls it
// back, so neither rows nor an outbox line remain. The outbox line comes last so that it stands
// only for a message already committed.
const QString outbox = QStringLiteral("messages-outbox.jsonl");

std::unique_ptr<StandInStore> openChats()
{
    std::unique_ptr<StandInStore> store = StandInStore::open(DiskAccess::lib(QString::fromLatin1(MessagesConnector::store)));
    if (!store)
        throw ScriptHost::Failure(QStringLiteral("Messages got an error: Messages has no chat store on this computer."));
    return store;
}

// Adds the user's message to the chat, sent and without error, dated now.
void deliver(StandInStore &store, qint64 chat, qint64 handle, const QString &text)
{
    // Columns differ between stores, so the table is asked which it has and the rest of the wanted
    // list is dropped; naming a missing column would fail the whole insert. With only guid, text
    // and date present, the statement becomes INSERT INTO message(guid,text,date) VALUES(?,?,?).
    const QStringList present = store.texts(QStringLiteral("SELECT name FROM pragma_table_info('message')"));
    const QList<std::pair<QString, QVariant>> wanted{
        {QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("text"), text},
        {QStringLiteral("date"), qint64(StoreTime::nanoseconds(Date::now()))},
        {QStringLiteral("is_from_me"), qint64(1)},
        {QStringLiteral("is_sent"), qint64(1)},
        {QStringLiteral("is_read"), qint64(1)},
        {QStringLiteral("error"), qint64(0)},
        {QStringLiteral("handle_id"), handle},
        {QStringLiteral("associated_message_type"), qint64(0)},
    };
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto &[name, value] : wanted) {
        if (!present.contains(name))
            continue;
        // The three lists grow together, so the nth name, mark and value belong to each other.
        names << name;
        marks << QStringLiteral("?");
        values << value;
    }
    store.run(QStringLiteral("INSERT INTO message(%1) VALUES(%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              values);
    // Read before the join insert below, which can replace the connection's last row id with its
    // own.
    const qint64 message = store.lastRow();
    store.run(QStringLiteral("INSERT INTO chat_message_join(chat_id, message_id) VALUES(?, ?)"), {chat, message});
}

// Sends to an existing chat, found by guid. An unknown guid fails and creates nothing, unlike
// toPerson.
QString toChat(const QStringList &arguments)
{
    const QString text = runArgument(arguments, 0);
    const QString guid = runArgument(arguments, 1);
    std::unique_ptr<StandInStore> store = openChats();
    store->begin();
    const QVariant chat = store->value(QStringLiteral("SELECT ROWID FROM chat WHERE guid=? LIMIT 1"), {guid});
    if (!chat.isValid())
        throw ScriptHost::Failure(QStringLiteral("Messages got an error: Can't get chat id \"%1\". (-1728)").arg(guid));
    // Only the chat is looked up here, so the message carries handle 0 instead of a person's row.
    deliver(*store, chat.toLongLong(), 0, text);
    store->commit();
    StandInOutbox::append(outbox, QJsonObject{{QStringLiteral("chat"), guid}, {QStringLiteral("text"), text}});
    return QString();
}

// Sends to a person, adding whatever is missing: the handle, then the chat with its join row, then
// the message. The chat lookup skips group chats; IFNULL counts a chat without a style as no
// group, where a bare NULL comparison would drop it. Of several matches the newest row wins.
QString toPerson(const QStringList &arguments)
{
    const QString text = runArgument(arguments, 0);
    const QString person = runArgument(arguments, 1);
    std::unique_ptr<StandInStore> store = openChats();
    // The write lock is taken before the lookups, so two runs cannot both find the person missing
    // and both add them.
    store->begin();
    QVariant handle = store->value(QStringLiteral("SELECT ROWID FROM handle WHERE id=? LIMIT 1"), {person});
    if (!handle.isValid()) {
        store->run(QStringLiteral("INSERT INTO handle(id) VALUES(?)"), {person});
        handle = store->lastRow();
    }
    // Messages keeps one conversation per person and starts it on the first message.
    QVariant chat = store->value(
        QStringLiteral("SELECT ROWID FROM chat WHERE chat_identifier=? AND IFNULL(style, 0)<>? ORDER BY ROWID DESC LIMIT 1"),
        {person, MessagesConnector::groupStyle});
    if (!chat.isValid()) {
        // The bare person goes into chat_identifier, the column the lookup above compares, while
        // the guid gets the prefix: "ann" gives iMessage;-;ann.
        store->run(QStringLiteral("INSERT INTO chat(guid, chat_identifier, style) VALUES(?, ?, 45)"),
                   {QStringLiteral("iMessage;-;") + person, person});
        chat = store->lastRow();
        store->run(QStringLiteral("INSERT INTO chat_handle_join(chat_id, handle_id) VALUES(?, ?)"), {chat, handle});
    }
    deliver(*store, chat.toLongLong(), handle.toLongLong(), text);
    store->commit();
    StandInOutbox::append(outbox, QJsonObject{{QStringLiteral("to"), person}, {QStringLiteral("text"), text}});
    return QString();
}

const ScriptHost::Registration chatSend(MessagesSend::toChat(), toChat);
const ScriptHost::Registration personSend(MessagesSend::toPerson(), toPerson);

} // namespace QUILLORY_UNITY_ID
