#pragma once

#include "Connector.h"
#include "PhotoLibrary.h"

#include <QSet>

#include <optional>

// Photos: the newest assets and the newest favourites of the process's photo library, one item
// per asset, metadata only.
class PhotosConnector final : public Connector {
public:
    PhotosConnector() : Connector(Source::photos) {}

    Access access() const override;
    QCoro::Task<bool> requestAccess() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    static QList<Item> read();
    // None for an asset already in seen; otherwise it joins seen.
    static std::optional<Item> item(const PhotoLibrary::Asset &asset, QSet<QString> &seen);
    static Access accessOf(PhotoLibrary::AuthorizationStatus status);
    static bool grants(PhotoLibrary::AuthorizationStatus status);

    static constexpr int recentLimit = 120;
    static constexpr int favoriteLimit = 60;
};
