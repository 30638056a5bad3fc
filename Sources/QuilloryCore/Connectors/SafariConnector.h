#pragma once

#include "Connector.h"

#include <QVariantMap>

// Safari: bookmarks with their folder path and Reading List entries from Bookmarks.plist, then
// the tabs of the tab groups and the tabs open on the user's other devices. Access is whether
// the bookmarks file opens.
class SafariConnector final : public DiskConnector {
public:
    explicit SafariConnector(Source source = Source::safari) : DiskConnector(source) {}

    QString path() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself, blocking the calling thread; throws ReadError::noAccess.
    QList<Item> read() const;

    // Appends the bookmark and Reading List items of a node of the bookmark tree and of
    // everything below it.
    static void walk(const QVariantMap &node, const QString &folder, bool reading, QList<Item> &items);

    static constexpr int bookmarkLimit = 600;
    static constexpr int tabLimit = 600;
    static constexpr int cloudTabLimit = 400;

private:
    static void addTabGroups(QList<Item> &items);
    static void addCloudTabs(QList<Item> &items);
};
