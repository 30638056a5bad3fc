#pragma once

#include "Connector.h"
#include "ForeignDB.h"

#include "Date.h"

// The user's recent conversations in Messages, one item per chat: its newest lines, its
// people, whether something came in unread lately, and the files sent in it.
class MessagesConnector final : public DiskConnector {
public:
    explicit MessagesConnector(Source source = Source::messages) : DiskConnector(source) {}

    QString path() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself at the given time, blocking the calling thread.
    QList<Item> read(Date now) const;

    // How one chat row of the chat list becomes an item. The bounds are nanoseconds since 2001.
    struct Query {
        bool hasHandle = false;
        QString reactions;
        double unreadSince = 0;
        double recentSince = 0;
    };
    static Item item(const ForeignDB::Row &chat, const ForeignDB &db, const Query &query);

    // The row's "text", else the text archived in its "body", else the empty text.
    static QString text(const ForeignDB::Row &row);

    // The files sent in the chat's messages newer than since (nanoseconds since 2001), newest
    // message first, at most Attached::most: regular files inside attachments() only, by
    // their real path.
    static QList<Attached> files(const ForeignDB &db, qint64 chat, double since);
    // The folder Messages keeps sent and received files in.
    static QString attachments();

    static constexpr char store[] = "Messages/chat.db";
    static constexpr char attachmentFolder[] = "Messages/Attachments";
    // Chats with a message in this many seconds are read, at most `chats` of them.
    static constexpr double recent = 5'184'000;
    static constexpr int chats = 250;
    // Incoming messages this recent and unread mark the chat unread.
    static constexpr double unreadWindow = 1'209'600;
    // The chat style of a group chat.
    static constexpr qint64 groupStyle = 43;
};
