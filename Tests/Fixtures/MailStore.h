#pragma once

#include "Date.h"

#include <QString>

namespace Fixtures {

// Mail's data in the current home, made in code: a version folder ("V10" unless told) with its
// "MailData/Envelope Index" and the message folders where Mail keeps attached files.
class MailStore {
public:
    struct Shape {
        bool summaries = true;    // messages.summary and the summaries table
        bool attachments = true;  // the attachments table
    };

    explicit MailStore(const QString &version = QStringLiteral("V10")) : MailStore(version, Shape()) {}
    MailStore(const QString &version, Shape shape);

    // The version folder and its index file.
    const QString &base() const { return folder; }
    QString index() const;

    qint64 mailbox(const QString &url);

    struct Message {
        QString subject;
        QString address;
        QString sender;       // the display name
        Date received;
        qint64 mailbox = 0;
        bool read = true;
        bool flagged = false;
        bool deleted = false;
        QString summary;
        QString messageID;    // the Message-ID header, without angle brackets
    };
    qint64 message(const Message &message);
    void attachment(qint64 message, const QString &name);

    // A file where Mail keeps an attachment: base / account / mailbox .mbox folders / store
    // UUID / Data / thousands / Attachments / id / part / name. Answers its path.
    QString attachmentFile(const QString &account, const QString &mailboxPath, const QString &store, qint64 message,
                           const QString &part, const QString &name);

private:
    QString folder;
    Shape shape;
};

}
