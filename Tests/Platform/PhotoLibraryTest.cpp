#include "PhotoLibrary.h"

#include "TestMain.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using Status = PhotoLibrary::AuthorizationStatus;
using Filter = PhotoLibrary::Filter;

namespace {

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
    EXPECT_TRUE(library.fetchAssets(Filter::all, 10).isEmpty());
    EXPECT_EQ(library.requestAuthorization(), Status::authorized);
    EXPECT_EQ(ids(library.fetchAssets(Filter::all, 10)), (QStringList{"new", "middle", "old", "undated"}));
    EXPECT_EQ(ids(library.fetchAssets(Filter::all, 2)), (QStringList{"new", "middle"}));
    EXPECT_EQ(ids(library.fetchAssets(Filter::favorites, 10)), (QStringList{"middle", "old", "undated"}));
    EXPECT_EQ(library.fetchAssets(Filter::all, 1).first().files, QStringList{"/photos/new.jpg"});

    library.setAuthorizationStatus(Status::limited);
    EXPECT_EQ(ids(library.fetchAssets(Filter::all, 10)), (QStringList{"middle", "old"}));
    library.setAuthorizationStatus(Status::denied);
    EXPECT_EQ(library.requestAuthorization(), Status::denied);
    EXPECT_TRUE(library.fetchAssets(Filter::all, 10).isEmpty());
}
} // namespace QUILLORY_UNITY_ID
