/*
 * Makes items from the photo library's recent and favorite assets. access() and requestAccess()
 * both judge the library's status through grants(), so they agree on what counts as permission.
 * read() joins two fetches and passes each asset to item(), which uses a shared set of identifiers
 * to drop repeats.
 */
#include "PhotosConnector.h"

#include <cmath>

bool PhotosConnector::grants(PhotoLibrary::AuthorizationStatus status)
{
    // Access to a limited selection is enough; the items then come from that selection.
    return status == PhotoLibrary::AuthorizationStatus::authorized || status == PhotoLibrary::AuthorizationStatus::limited;
}

Access PhotosConnector::accessOf(PhotoLibrary::AuthorizationStatus status)
{
    if (status == PhotoLibrary::AuthorizationStatus::notDetermined)
        return Access::notAsked;
    return grants(status) ? Access::granted : Access::denied;
}

Access PhotosConnector::access() const
{
    return accessOf(PhotoLibrary::current().authorizationStatus());
}

QCoro::Task<bool> PhotosConnector::requestAccess() const
{
    bool granted = false;
    try {
        granted = grants(PhotoLibrary::current().requestAuthorization());
    } catch (const std::exception &) {
        // A request that throws counts as a refusal, so the caller gets false and not an error.
        granted = false;
    }
    co_return granted;
}

QCoro::Task<QList<Item>> PhotosConnector::fetch() const
{
    co_return read();
}

QList<Item> PhotosConnector::read()
{
    const PhotoLibrary &library = PhotoLibrary::current();
    QList<PhotoLibrary::Asset> assets = library.fetchAssets(PhotoLibrary::Filter::all, recentLimit);
    // A recent favorite arrives in both lists and is kept once, at its place among the recents,
    // yet still labelled a favorite because the label follows the asset's own flag.
    assets += library.fetchAssets(PhotoLibrary::Filter::favorites, favoriteLimit);
    QSet<QString> seen;
    QList<Item> items;
    for (const PhotoLibrary::Asset &asset : std::as_const(assets)) {
        if (std::optional<Item> made = item(asset, seen))
            items.append(*made);
    }
    return items;
}

std::optional<Item> PhotosConnector::item(const PhotoLibrary::Asset &asset, QSet<QString> &seen)
{
    if (seen.contains(asset.localIdentifier))
        return std::nullopt;
    seen.insert(asset.localIdentifier);
    const bool video = asset.mediaType == PhotoLibrary::MediaType::video;
    QString snippet;
    if (video) {
        // Fractions are cut off and minutes are not turned into hours: 125.9 seconds shows as
        // "2:05" and 3725 as "62:05".
        const auto whole = qint64(std::trunc(asset.duration));
        snippet = QString::number(whole / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
    }
    return Item{
        .id = QStringLiteral("photos:") + asset.localIdentifier,
        .source = Source::photos,
        .title = video ? QStringLiteral("Video") : QStringLiteral("Photo"),
        .snippet = snippet,
        .container = asset.favorite ? QStringLiteral("Favorites") : QStringLiteral("Recents"),
        .url = asset.localIdentifier,
        .modified = asset.creationDate,
        .kind = asset.favorite ? QStringLiteral("favorite") : QStringLiteral("recent"),
    };
}
