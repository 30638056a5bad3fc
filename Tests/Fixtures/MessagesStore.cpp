/*
 * Creates a chat database and adds chats, handles, messages and attachments to it, and can also
 * encode a text as an archived message body. The constructor replaces any store at the path and
 * makes the tables its shape asks for; the same shape later decides which columns a new message
 * fills. Insert methods return row ids that link the rows, so chats and handles come before the
 * members and messages that name them, and messages before their attachments.
 */
#include "MessagesStore.h"

#include "SqliteFile.h"
#include "StoreRows.h"

#include "Connectors/DiskAccess.h"
#include "Connectors/MessagesConnector.h"
#include "Connectors/StoreTime.h"

#include <QFile>

Fixtures::MessagesStore::MessagesStore(Shape shape)
    : file(DiskAccess::lib(QString::fromLatin1(MessagesConnector::store))), shape(shape)
{
    // Starts from an empty file, because CREATE TABLE fails on a table that already exists.
    QFile::remove(file);
    QString message = QStringLiteral("CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE, text TEXT, "
                                     "attributedBody BLOB, date INTEGER, is_from_me INTEGER DEFAULT 0, is_read INTEGER DEFAULT 0");
    if (shape.handleColumn)
        message += QStringLiteral(", handle_id INTEGER DEFAULT 0");
    if (shape.reactions)
        message += QStringLiteral(", associated_message_type INTEGER DEFAULT 0");
    if (shape.delivery)
        message += QStringLiteral(", error INTEGER DEFAULT 0, is_sent INTEGER DEFAULT 0");
    // Closes the column list only after the optional columns have been added.
    message += QLatin1Char(')');
    QStringList statements{
        QStringLiteral("CREATE TABLE chat (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, style INTEGER, "
                       "chat_identifier TEXT, display_name TEXT)"),
        QStringLiteral("CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE chat_handle_join (chat_id INTEGER, handle_id INTEGER)"),
        message,
    };
    if (shape.chatMessageJoin)
        statements << QStringLiteral("CREATE TABLE chat_message_join (chat_id INTEGER, message_id INTEGER, PRIMARY KEY (chat_id, message_id))");
    if (shape.attachments) {
        statements << QStringLiteral("CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT, filename TEXT, "
                                     "uti TEXT, transfer_name TEXT, is_sticker INTEGER DEFAULT 0, hide_attachment INTEGER DEFAULT 0)")
                   << QStringLiteral("CREATE TABLE message_attachment_join (message_id INTEGER, attachment_id INTEGER)");
    }
    sqliteFile(file, statements);
}

qint64 Fixtures::MessagesStore::chat(const QString &identifier, const QString &name, qint64 style, const QString &guid)
{
    // Counts over all stores in the process, so a made guid depends on the calls before it: the
    // first chat "ann" gets "iMessage;-;ann;1". A test that has to know the guid should pass its
    // own.
    static int made = 0;
    // Two chats may share an identifier; their guids may not.
    const QString key = guid.isEmpty() ? QStringLiteral("iMessage;-;%1;%2").arg(identifier).arg(++made) : guid;
    // A null name is passed as an empty QVariant, while an empty but non-null one stays a text, so
    // the two cases can be told apart.
    return storeRow(file, QStringLiteral("INSERT INTO chat(guid, style, chat_identifier, display_name) VALUES(?, ?, ?, ?)"),
                    {key, style, identifier, name.isNull() ? QVariant() : QVariant(name)});
}

qint64 Fixtures::MessagesStore::handle(const QString &id)
{
    return storeRow(file, QStringLiteral("INSERT INTO handle(id) VALUES(?)"), {id});
}

void Fixtures::MessagesStore::member(qint64 chat, qint64 handle)
{
    storeRow(file, QStringLiteral("INSERT INTO chat_handle_join(chat_id, handle_id) VALUES(?, ?)"), {chat, handle});
}

qint64 Fixtures::MessagesStore::message(qint64 chat, const Message &message)
{
    // Columns and values are two lists matched by position, so each optional block below must add
    // to both in the same order.
    QStringList columns{QStringLiteral("text"), QStringLiteral("attributedBody"), QStringLiteral("date"),
                        QStringLiteral("is_from_me"), QStringLiteral("is_read")};
    // The stored value is an optional double, so value_or gives a double in either case. A given
    // value goes in unconverted, which lets a test use another unit than nanoseconds.
    QVariantList values{message.text.isNull() ? QVariant() : QVariant(message.text),
                        message.body.isNull() ? QVariant() : QVariant(message.body),
                        message.stored.value_or(StoreTime::nanoseconds(message.date)), qint64(message.fromMe),
                        qint64(message.read)};
    // Without the column the message's handle is dropped silently; the reaction and delivery
    // fields behave the same way.
    if (shape.handleColumn) {
        columns << QStringLiteral("handle_id");
        values << message.handle;
    }
    if (shape.reactions) {
        columns << QStringLiteral("associated_message_type");
        values << message.associated;
    }
    if (shape.delivery) {
        columns << QStringLiteral("error") << QStringLiteral("is_sent");
        values << message.error << message.sent;
    }
    QStringList marks;
    for (qsizetype index = 0; index < columns.size(); ++index)
        marks << QStringLiteral("?");
    const qint64 row = storeRow(file, QStringLiteral("INSERT INTO message(%1) VALUES(%2)")
                                          .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                values);
    // The link needs the new message's row id, so it comes second. In a store without this table
    // the chat argument has no effect.
    if (shape.chatMessageJoin)
        storeRow(file, QStringLiteral("INSERT INTO chat_message_join(chat_id, message_id) VALUES(?, ?)"), {chat, row});
    return row;
}

// Needs a store made with shape.attachments, as it writes to both the attachment table and the
// join table. The returned id is that of the attachment, not of the link.
qint64 Fixtures::MessagesStore::attachment(qint64 message, const QString &filename, const QString &transferName,
                                           const QString &uti, bool sticker, bool hidden)
{
    const qint64 row = storeRow(
        file, QStringLiteral("INSERT INTO attachment(filename, transfer_name, uti, is_sticker, hide_attachment) VALUES(?, ?, ?, ?, ?)"),
        {filename, transferName.isNull() ? QVariant() : QVariant(transferName), uti.isNull() ? QVariant() : QVariant(uti),
         qint64(sticker), qint64(hidden)});
    storeRow(file, QStringLiteral("INSERT INTO message_attachment_join(message_id, attachment_id) VALUES(?, ?)"), {message, row});
    return row;
}

QByteArray Fixtures::MessagesStore::archived(const QString &text)
{
    // The length field counts UTF-8 bytes, not characters: "é" counts as 2.
    const QByteArray utf8 = text.toUtf8();
    static const char head[] = "\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84\x84\x12NSAttributedString\x00\x84\x84"
                               "\x08NSObject\x00\x85\x92\x84\x84\x84\x08NSString\x01\x94\x84\x01+";
    static const char tail[] = "\x86\x84\x02iI\x01\x01\x92\x84\x84\x84\x0cNSDictionary\x00";
    // The size comes from sizeof less the closing zero, since the literal has zero bytes inside at
    // which strlen would stop.
    QByteArray data(head, sizeof(head) - 1);
    const quint32 length = quint32(utf8.size());
    // One byte holds the length only below 0x80, which keeps it distinct from the markers 0x81 and
    // 0x82 that announce a longer form.
    if (length < 0x80) {
        data += char(length);
    } else if (length <= 0xFFFF) {
        // Low byte first: 300 bytes (0x012C) are written as 81 2C 01.
        data += char(0x81);
        data += char(length & 0xFF);
        data += char(length >> 8);
    } else {
        // Four bytes, again low byte first: 70000 (0x00011170) is written as 82 70 11 01 00.
        data += char(0x82);
        for (int shift = 0; shift < 32; shift += 8)
            data += char((length >> shift) & 0xFF);
    }
    data += utf8;
    data += QByteArray(tail, sizeof(tail) - 1);
    return data;
}
