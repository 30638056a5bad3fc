#pragma once

#include "Date.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Fixtures {

// The Messages chat store ("Library/Messages/chat.db" of the current home), made in code with
// the tables and columns Messages keeps; dates are nanoseconds since 2001 unless a message
// gives its stored value itself.
class MessagesStore {
public:
    // Columns and tables older stores lack.
    struct Shape {
        bool reactions = true;     // message.associated_message_type
        bool handleColumn = true;  // message.handle_id
        bool delivery = true;      // message.error and message.is_sent
        bool attachments = true;   // attachment and message_attachment_join
        bool chatMessageJoin = true;
    };

    MessagesStore() : MessagesStore(Shape()) {}
    explicit MessagesStore(Shape shape);

    const QString &path() const { return file; }

    // A chat; style 43 is a group. The guid defaults to "iMessage;-;" + identifier.
    qint64 chat(const QString &identifier, const QString &name = QString(), qint64 style = 45,
                const QString &guid = QString());
    qint64 handle(const QString &id);
    void member(qint64 chat, qint64 handle);

    struct Message {
        QString text;
        QByteArray body;                 // archived attributed string, when set
        Date date;
        std::optional<double> stored;    // the raw date column, in place of date as nanoseconds
        bool fromMe = false;
        bool read = true;
        qint64 handle = 0;
        qint64 associated = 0;
        qint64 error = 0;
        qint64 sent = 1;
    };
    qint64 message(qint64 chat, const Message &message);
    qint64 attachment(qint64 message, const QString &filename, const QString &transferName = QString(),
                      const QString &uti = QString(), bool sticker = false, bool hidden = false);

    // The attributed body Messages archives for a text, with the length written in the short,
    // two-byte or four-byte form that its size needs.
    static QByteArray archived(const QString &text);

private:
    QString file;
    Shape shape;
};

}
