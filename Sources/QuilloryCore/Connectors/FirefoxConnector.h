#pragma once

#include "Connector.h"

#include <QHash>

#include <optional>

class ForeignDB;

// Firefox: the bookmarks of every profile, read from a private copy of the profile's
// places.sqlite and its write-ahead log, never from the live database. Access is whether
// profiles.ini opens.
class FirefoxConnector final : public DiskConnector {
public:
    explicit FirefoxConnector(Source source = Source::firefox) : DiskConnector(source) {}

    // The browser's data folder.
    static QString root();
    QString path() const override { return root() + QStringLiteral("/profiles.ini"); }
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself, blocking the calling thread; throws ReadError::noAccess.
    QList<Item> read() const;

    // The name that tells a profile apart: the part after the folder name's first dot.
    static QString label(const QString &folder);

    struct Folder {
        QString title;
        qint64 parent = 0;
        QString guid;
        bool operator==(const Folder &) const = default;
    };
    // The folder path of a bookmark filed under parent; none for a tag entry.
    static std::optional<QString> place(qint64 parent, const QHash<qint64, Folder> &folders, const QString &label);

    // The prefix of the copies' folders inside the per-user temporary folder.
    static constexpr QLatin1String copyPrefix{"quillory-firefox-"};
    // Rows per profile.
    static constexpr int limit = 1200;

private:
    QList<Item> readProfile(const QString &profile, const QString &label) const;
    static QList<Item> readCopy(const ForeignDB &db, const QString &profile, const QString &label);
};
