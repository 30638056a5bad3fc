/*
 * Creates a mail index database and fills it row by row, with attached files laid out on disk
 * beside it. The constructor makes the tables, and the shape given there decides which optional
 * ones exist; later inserts must fit that shape. Rows refer to each other by the row ids the
 * insert methods return, so a mailbox is added before its messages and a message before its
 * attachments.
 */
#include "MailStore.h"

#include "SqliteFile.h"
#include "StoreRows.h"

#include "Connectors/DiskAccess.h"
#include "Connectors/MailConnector.h"

#include <QDir>
#include <QFile>

Fixtures::MailStore::MailStore(const QString &version, Shape shape)
    : folder(DiskAccess::lib(QStringLiteral("Mail/")) + version), shape(shape)
{
    // The last piece of the messages statement closes the column list, either with the summary
    // column or without it.
    QStringList statements{
        QStringLiteral("CREATE TABLE subjects (ROWID INTEGER PRIMARY KEY, subject TEXT COLLATE BINARY UNIQUE)"),
        QStringLiteral("CREATE TABLE addresses (ROWID INTEGER PRIMARY KEY, address TEXT, comment TEXT)"),
        QStringLiteral("CREATE TABLE mailboxes (ROWID INTEGER PRIMARY KEY, url TEXT UNIQUE)"),
        QStringLiteral("CREATE TABLE messages (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, message_id TEXT, sender INTEGER, "
                       "subject INTEGER, date_received INTEGER, mailbox INTEGER, read INTEGER DEFAULT 0, "
                       "flagged INTEGER DEFAULT 0, deleted INTEGER DEFAULT 0") +
            (shape.summaries ? QStringLiteral(", summary INTEGER)") : QStringLiteral(")")),
    };
    if (shape.summaries)
        statements << QStringLiteral("CREATE TABLE summaries (ROWID INTEGER PRIMARY KEY, summary TEXT)");
    if (shape.attachments)
        statements << QStringLiteral("CREATE TABLE attachments (ROWID INTEGER PRIMARY KEY, message INTEGER, attachment_id TEXT, name TEXT)");
    sqliteFile(index(), statements);
}

QString Fixtures::MailStore::index() const
{
    return folder + QStringLiteral("/MailData/Envelope Index");
}

qint64 Fixtures::MailStore::mailbox(const QString &url)
{
    return storeRow(index(), QStringLiteral("INSERT INTO mailboxes(url) VALUES(?)"), {url});
}

qint64 Fixtures::MailStore::message(const Message &message)
{
    // The subject column is UNIQUE and this is a plain INSERT, so the same subject text can't be
    // added twice to one store.
    const qint64 subject = storeRow(index(), QStringLiteral("INSERT INTO subjects(subject) VALUES(?)"), {message.subject});
    const qint64 sender = storeRow(index(), QStringLiteral("INSERT INTO addresses(address, comment) VALUES(?, ?)"),
                                   {message.address, message.sender});
    // Stays an invalid QVariant when the message has no summary text; it is still added to the
    // values below, so that they match the column list.
    QVariant summary;
    if (shape.summaries && !message.summary.isEmpty())
        summary = storeRow(index(), QStringLiteral("INSERT INTO summaries(summary) VALUES(?)"), {message.summary});
    const QString columns = QStringLiteral("message_id, sender, subject, date_received, mailbox, read, flagged, deleted") +
                            (shape.summaries ? QStringLiteral(", summary") : QString());
    // The date column holds whole seconds since 1970; the cast drops any fraction.
    QVariantList values{message.messageID, sender, subject, qint64(message.received.since1970()), message.mailbox,
                        qint64(message.read), qint64(message.flagged), qint64(message.deleted)};
    if (shape.summaries)
        values << summary;
    // One placeholder per value, so a new column needs its name and its value added at the same
    // position.
    QStringList marks;
    for (qsizetype index = 0; index < values.size(); ++index)
        marks << QStringLiteral("?");
    return storeRow(index(), QStringLiteral("INSERT INTO messages(%1) VALUES(%2)").arg(columns, marks.join(QLatin1Char(','))), values);
}

// Needs a store made with shape.attachments. It adds only the index row; the file on disk comes
// from attachmentFile, and neither calls the other.
void Fixtures::MailStore::attachment(qint64 message, const QString &name)
{
    storeRow(index(), QStringLiteral("INSERT INTO attachments(message, name) VALUES(?, ?)"), {message, name});
}

QString Fixtures::MailStore::attachmentFile(const QString &account, const QString &mailboxPath, const QString &store,
                                            qint64 message, const QString &part, const QString &name)
{
    QStringList boxes;
    // "Work/Plans" becomes "Work.mbox/Plans.mbox". Empty parts are skipped, so a leading slash
    // doesn't make a folder called just ".mbox".
    for (const QString &piece : mailboxPath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        boxes << piece + QStringLiteral(".mbox");
    // Nothing separates "Data" from the thousands part, so that text has to bring its own leading
    // slash. It comes from the connector, which keeps both on one layout.
    const QString partFolder = folder + QLatin1Char('/') + account + QLatin1Char('/') + boxes.join(QLatin1Char('/')) +
                               QLatin1Char('/') + store + QStringLiteral("/Data") + MailConnector::thousands(message) +
                               QStringLiteral("/Attachments/") + QString::number(message) + QLatin1Char('/') + part;
    QDir().mkpath(partFolder);
    const QString path = partFolder + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The file's content is its own name, so a test can tell which file was read.
    file.write(name.toUtf8());
    return path;
}
