#pragma once

#include "Connector.h"
#include "ForeignDB.h"

#include "Date.h"

#include <QHash>

#include <optional>

// The messages of the user's Mail inboxes from the last 30 days, one item each, with the files
// attached to them found in Mail's own message folders.
class MailConnector final : public DiskConnector {
public:
    explicit MailConnector(Source source = Source::mail) : DiskConnector(source) {}

    // The index ("Envelope Index") of the highest store version in Mail's folder; the V10
    // one when there is none. Worked out anew on each call.
    QString path() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself at the given time, blocking the calling thread.
    QList<Item> read(Date now) const;
    // The sentence that explains an empty read, from what the index holds.
    QString whyEmpty() const;
    QString whyEmpty(Date now) const;
    // One diagnostic line on how many attached files of recent messages are found on disk.
    QString probeFiles() const;

    // One message row of the inbox query as an item, with the files found for it.
    static Item item(const ForeignDB::Row &row, const QHash<qint64, QList<Attached>> &files);

    // The folder of a mailbox (its ".mbox" folders below the account's) inside the version
    // folder; none when the address has no host or path, or would lead outside the folder.
    static std::optional<QString> mailbox(const QString &box, const QString &base);
    // The real path of the store folder (named by a UUID) of a mailbox; none when there is none
    // or it leads outside the version folder.
    static std::optional<QString> store(const QString &box, const QString &base);
    // The folders Mail splits a message's folder by: the digits of id / 1000, last digit first.
    static QString thousands(qint64 id);
    // The attached files of the messages, by message row id; messages without any are absent.
    // A file gets a path only when it is a regular file inside the version folder.
    static QHash<qint64, QList<Attached>> files(const ForeignDB &db, const QList<qint64> &ids,
                                                const QHash<qint64, QString> &boxes, const QString &base);

    // The text as a decimal integer: an optional sign, then ASCII digits only; none when it is
    // anything else or out of range.
    static std::optional<qint64> decimal(const QString &text);
    // "mailto:" and the address, percent-encoded so that it cannot add fields to the link.
    static QString mailto(const QString &address);

    static constexpr double recent = 2'592'000;
    static constexpr int most = 300;
    static constexpr int summaryLength = 600;
};
