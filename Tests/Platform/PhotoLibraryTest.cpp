/*
 * Drives LinuxPhotoLibrary against a database in the scratch directory and checks which assets
 * each level of access lets through. Assets go in through addAsset, the authorization status is
 * then set or requested, and the two fetchAssets overloads are read back as identifier lists. The
 * status lives in the library object, so the order of calls inside a test decides what a later
 * fetch may return.
 */
#include "PhotoLibrary.h"

#include "StoreFile.h"
#include "TestMain.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using Status = PhotoLibrary::AuthorizationStatus;
using Filter = PhotoLibrary::Filter;

namespace {

// Reduces assets to their identifiers in result order, so one comparison checks membership, order
// and duplicates.
QStringList ids(const QList<PhotoLibrary::Asset> &assets)
{
    QStringList result;
    for (const PhotoLibrary::Asset &asset : assets)
        result.append(asset.localIdentifier);
    return result;
}

} // namespace

TEST(PhotoLibrary, FetchesNewestFirstWithALimitAndTheFavouritesFilter)
{
    LinuxPhotoLibrary library(TestMain::scratch() + QStringLiteral("/photos-fetch.sqlite"));
    // Added out of date order, so a correct result cannot come from insertion order alone.
    const struct {
        const char *id;
        std::optional<Date> created;
        bool favorite;
        bool picked;
    } assets[] = {
        {"old", Date{100}, true, true}, {"undated", std::nullopt, true, false}, {"new", Date{300}, false, false},
        {"middle", Date{200}, true, true},
    };
    for (const auto &a : assets) {
        PhotoLibrary::Asset asset{.localIdentifier = QLatin1String(a.id), .favorite = a.favorite, .creationDate = a.created,
                                  .files = {QStringLiteral("/photos/") + QLatin1String(a.id) + QStringLiteral(".jpg")},
                                  .picked = a.picked};
        library.addAsset(asset);
    }
    // Without access the fetch gives an empty list, not an error.
    EXPECT_TRUE(library.fetchAssets(Filter::all, 10).isEmpty());
    EXPECT_EQ(library.requestAuthorization(), Status::authorized);
    // An asset without a creation date sorts behind the dated ones.
    EXPECT_EQ(ids(library.fetchAssets(Filter::all, 10)), (QStringList{"new", "middle", "old", "undated"}));
    // The limit cuts after sorting: of the dates 300, 200 and 100, the first two stay.
    EXPECT_EQ(ids(library.fetchAssets(Filter::all, 2)), (QStringList{"new", "middle"}));
    EXPECT_EQ(ids(library.fetchAssets(Filter::favorites, 10)), (QStringList{"middle", "old", "undated"}));
    EXPECT_EQ(library.fetchAssets(Filter::all, 1).first().files, QStringList{"/photos/new.jpg"});

    library.setAuthorizationStatus(Status::limited);
    // Limited access narrows the list to picked assets, which drops "new" and "undated".
    EXPECT_EQ(ids(library.fetchAssets(Filter::all, 10)), (QStringList{"middle", "old"}));
    library.setAuthorizationStatus(Status::denied);
    // Asking again does not lift a denial.
    EXPECT_EQ(library.requestAuthorization(), Status::denied);
    EXPECT_TRUE(library.fetchAssets(Filter::all, 10).isEmpty());
}

TEST(PhotoLibrary, LooksAssetsUpByLocalIdentifierWithinTheAccessGiven)
{
    LinuxPhotoLibrary library(TestMain::scratch() + QStringLiteral("/photos-lookup.sqlite"));
    for (const char *id : {"a", "b", "c"}) {
        PhotoLibrary::Asset asset{.localIdentifier = QLatin1String(id), .mediaType = PhotoLibrary::MediaType::video, .duration = 12,
                                  .files = {QStringLiteral("/photos/") + QLatin1String(id) + QStringLiteral(".mov")},
                                  .picked = QLatin1String(id) != QLatin1String("b")};
        library.addAsset(asset);
    }
    // Holds a repeat and an unknown identifier, in an order that is not alphabetical.
    const QStringList asked{"c", "missing", "a", "c", "b"};
    EXPECT_TRUE(library.fetchAssets(asked).isEmpty()) << "nothing before access is given";
    library.requestAuthorization();
    const QList<PhotoLibrary::Asset> found = library.fetchAssets(asked);
    // Results follow the order asked; the second "c" and "missing" add nothing.
    EXPECT_EQ(ids(found), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(found.first().files, QStringList{"/photos/c.mov"});
    EXPECT_EQ(found.first().mediaType, PhotoLibrary::MediaType::video);

    library.setAuthorizationStatus(Status::limited);
    // "b" exists but was not picked.
    EXPECT_EQ(ids(library.fetchAssets(asked)), (QStringList{"c", "a"}));
    library.removeAsset(QStringLiteral("c"));
    EXPECT_EQ(ids(library.fetchAssets(asked)), QStringList{"a"});

    library.setFailure(QStringLiteral("The library is locked."));
    // A set failure is thrown, so it cannot be mistaken for an empty result.
    EXPECT_THROW(library.fetchAssets(asked), StoreError);
}
} // namespace QUILLORY_UNITY_ID
