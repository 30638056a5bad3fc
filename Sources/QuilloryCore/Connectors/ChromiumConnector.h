#pragma once

#include "Connector.h"

#include <QJsonObject>
#include <QSet>
#include <QVariant>

#include <optional>

// Chrome and Edge: the bookmarks of every browser profile, read from each profile's JSON
// "Bookmarks" file. Access is whether the browser's "Local State" file opens.
class ChromiumConnector final : public DiskConnector {
public:
    explicit ChromiumConnector(Source source) : DiskConnector(source) {}

    // The browser's data folder.
    QString root() const;
    QString path() const override { return root() + QStringLiteral("/Local State"); }
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself, blocking the calling thread; throws ReadError::noAccess.
    QList<Item> read() const;

    // A Chromium time stamp (decimal text of microseconds since 1601-01-01 UTC); none for
    // anything else, zero or negative.
    static std::optional<Date> date(const QVariant &value);

    // Items over all profiles together.
    static constexpr int limit = 1200;

private:
    struct Walk {
        QString label;
        QString profile;
        QList<Item> *items;
        QSet<QString> *seen;
    };
    void walk(const QJsonObject &node, const QString &path, const Walk &walk) const;
};
