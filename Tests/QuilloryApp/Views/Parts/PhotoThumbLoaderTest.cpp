// The tiles' pictures outside the demo: looked up in the photo library by the item's
// identifier, asked of the image manager, settled once whatever the manager answers after.
#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/WriteBacks.h"
#include "PhotoLibrary.h"
#include "StoreFile.h"
#include "Thumbs/PhotoImageManager.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/PhotoThumbLoader.h"
#include "Views/Photos/PhotoRows.h"
#include "Views/Rows/RowListView.h"
#include "Views/Rows/RowParts.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

// A library of the assets the test puts in, with every access given.
class FakeLibrary final : public PhotoLibrary {
public:
    AuthorizationStatus authorizationStatus() const override { return AuthorizationStatus::authorized; }
    AuthorizationStatus requestAuthorization() override { return AuthorizationStatus::authorized; }
    // The search by filter finds nothing here, so a test can only reach an asset through its
    // identifier, in the overload below.
    QList<Asset> fetchAssets(Filter, int) const override { return {}; }
    QList<Asset> fetchAssets(const QStringList &localIdentifiers) const override
    {
        // Counted before the failure is raised, so a lookup that throws counts as well as one that
        // finds nothing. The method is const, which is why the counter is mutable.
        ++lookups;
        if (failure)
            throw StoreError(*failure);
        QList<Asset> found;
        // An unknown identifier is skipped rather than reported, so a deleted asset gives a
        // shorter or empty list and no error.
        for (const QString &id : localIdentifiers) {
            if (assets.contains(id))
                found.append(assets.value(id));
        }
        return found;
    }
    void addAsset(Asset &asset) override { assets.insert(asset.localIdentifier, asset); }
    void removeAsset(const QString &localIdentifier) override { assets.remove(localIdentifier); }

    QHash<QString, Asset> assets;
    // While this holds a text, each lookup by identifier throws a StoreError with it, even for
    // assets that are in the hash.
    std::optional<QString> failure;
    mutable int lookups = 0;
};

// An image manager that answers only when the test says so.
class FakeImages final : public PhotoImageManager {
public:
    struct Request {
        QString asset;
        QSize target;
        // Becomes null by itself when the object is destroyed, which is how answer() learns that
        // nobody is waiting any more.
        QPointer<QObject> context;
        Result result;
    };

    void requestImage(const PhotoLibrary::Asset &asset, QSize target, QObject *context, Result result) override
    {
        // Only recorded: the callback never runs inside this call, so the caller always returns
        // before its first answer.
        requests.append({asset.localIdentifier, target, context, std::move(result)});
    }
    // Answers the request at that index, which must exist. The request stays in the list with its
    // callback, so a test can answer the same one several times, as with a degraded picture
    // followed by a final one. Once the context is gone the answer is dropped, since the callback
    // may reach into the destroyed object.
    void answer(int request, std::optional<QImage> image, bool degraded)
    {
        if (requests[request].context)
            requests[request].result(std::move(image), degraded);
    }

    QList<Request> requests;
};

// QImage compares by content, so two pictures filled separately with the same colour are equal and
// a test can build its expected picture anew.
QImage filled(Qt::GlobalColor colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The photo's library identifier travels in the item's url. No identifier and an empty one are
// different inputs, hence the optional.
Item photo(const QString &key, std::optional<QString> identifier)
{
    Item item = ItemFactory::item(Source::photos, key, QStringLiteral("Photo"));
    item.url = std::move(identifier);
    return item;
}

// Each fake is declared before the scoped object that takes it. Members are destroyed in reverse
// order, so the scoped object goes first and never outlives its fake.
class PhotoThumbLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *id : {"A/L0/001", "B/L0/001"}) {
            PhotoLibrary::Asset asset{.localIdentifier = QLatin1String(id), .files = {QStringLiteral("/photos/x.jpg")}};
            library.addAsset(asset);
        }
    }

    FakeLibrary library;
    ScopedPhotoLibrary scopedLibrary{library};
    FakeImages images;
    ScopedPhotoImageManager scopedImages{images};
};

} // namespace

// The fake holds the request unanswered, so the second call comes while the first load is still
// running. It must return no picture again without adding a second request.
TEST_F(PhotoThumbLoaderTest, AsksTheManagerOnceForTheAssetOfTheItemsIdentifier)
{
    PhotoThumbLoader pictures(false);
    const Item item = photo(QStringLiteral("one"), QStringLiteral("A/L0/001"));
    EXPECT_EQ(pictures.picture(item), std::nullopt);
    EXPECT_EQ(pictures.picture(item), std::nullopt);
    ASSERT_EQ(images.requests.size(), 1) << "asked again while the first load runs";
    EXPECT_EQ(images.requests[0].asset, QStringLiteral("A/L0/001"));
    EXPECT_EQ(images.requests[0].target, QSize(360, 360));
}

TEST_F(PhotoThumbLoaderTest, TheFirstAnswerThatIsNotADegradedPictureSettlesTheTileOnce)
{
    // An answer without a colour stands for the manager answering with no picture at all.
    struct Answer {
        std::optional<Qt::GlobalColor> colour;
        bool degraded;
    };
    const struct Case {
        const char *name;
        QList<Answer> answers;
        // The colour picture() gives after all the answers, or none if the tile must still be
        // without a picture.
        std::optional<Qt::GlobalColor> shown;
    } cases[] = {
        {"degraded, final, another", {{Qt::red, true}, {Qt::green, false}, {Qt::blue, false}}, Qt::green},
        {"two degraded first", {{Qt::red, true}, {Qt::yellow, true}, {Qt::green, false}}, Qt::green},
        {"a final without a picture", {{std::nullopt, false}, {Qt::green, false}}, std::nullopt},
        {"a degraded answer without a picture ends it", {{std::nullopt, true}, {Qt::green, false}}, std::nullopt},
        {"only a degraded picture so far", {{Qt::red, true}}, std::nullopt},
    };
    for (const Case &c : cases) {
        // Cleared so that index 0 is this case's own request; the new loader likewise remembers
        // nothing of the case before.
        images.requests.clear();
        PhotoThumbLoader pictures(false);
        QSignalSpy loaded(&pictures, &PhotoThumbLoader::loaded);
        const Item item = photo(QStringLiteral("one"), QStringLiteral("A/L0/001"));
        pictures.picture(item);
        ASSERT_EQ(images.requests.size(), 1) << c.name;
        // All the answers go to the one request, also those after it has settled. In the first
        // case red is passed over as degraded, green settles the tile, and blue must change
        // nothing.
        for (const Answer &answer : c.answers)
            images.answer(0, answer.colour ? std::optional<QImage>(filled(*answer.colour)) : std::nullopt, answer.degraded);
        EXPECT_EQ(pictures.picture(item), c.shown ? std::optional<QImage>(filled(*c.shown)) : std::nullopt) << c.name;
        // The signal comes once for a tile that got its picture and not at all otherwise: neither
        // a degraded picture nor an ending without one is announced. Its first argument is the
        // item's id.
        EXPECT_EQ(loaded.size(), c.shown ? 1 : 0) << c.name;
        if (c.shown) {
            EXPECT_EQ(loaded.first().first().toString(), item.id) << c.name;
        }
    }
}

TEST_F(PhotoThumbLoaderTest, APhotoTheLibraryCannotGiveKeepsItsPlaceholderSilently)
{
    PhotoThumbLoader pictures(false);
    QSignalSpy loaded(&pictures, &PhotoThumbLoader::loaded);
    // No identifier, an empty one, and one whose asset was deleted.
    library.removeAsset(QStringLiteral("B/L0/001"));
    for (const Item &item : {photo(QStringLiteral("none"), std::nullopt), photo(QStringLiteral("empty"), QString()),
                             photo(QStringLiteral("deleted"), QStringLiteral("B/L0/001"))})
        EXPECT_EQ(pictures.picture(item), std::nullopt) << item.id.toStdString();
    // Of the three photos, two stop before the library. The deleted one is looked up and not
    // found, which makes the single count.
    EXPECT_EQ(library.lookups, 1) << "only the photo with an identifier is looked up";
    // A library that can't be read.
    library.failure = QStringLiteral("The library is locked.");
    // This asset is in the library, so only the thrown error can keep its picture away. The error
    // must not escape from picture().
    EXPECT_EQ(pictures.picture(photo(QStringLiteral("locked"), QStringLiteral("A/L0/001"))), std::nullopt);
    EXPECT_TRUE(images.requests.isEmpty());
    EXPECT_TRUE(loaded.isEmpty());
}

TEST_F(PhotoThumbLoaderTest, AnAnswerForALoaderThatWentAwayIsDropped)
{
    // Held by pointer so that the loader can be destroyed in mid-test, with its request still
    // open.
    auto pictures = std::make_unique<PhotoThumbLoader>(false);
    pictures->picture(photo(QStringLiteral("one"), QStringLiteral("A/L0/001")));
    ASSERT_EQ(images.requests.size(), 1);
    EXPECT_EQ(images.requests[0].context.data(), pictures.get()) << "the answer is bound to the loader's life";
    pictures.reset();
    EXPECT_TRUE(images.requests[0].context.isNull());
}

using PhotoGridLoading = ModelFixture::Test;

// One grid of 1000 photos, P0 to P999, is shown in a small view, and the requests reaching the
// manager tell which tiles were painted.
TEST_F(PhotoGridLoading, OnlyTheTilesInViewAskForTheirPictures)
{
    FakeLibrary library;
    ScopedPhotoLibrary scopedLibrary{library};
    FakeImages images;
    ScopedPhotoImageManager scopedImages{images};
    QList<Item> items;
    for (int i = 0; i < 1000; ++i) {
        PhotoLibrary::Asset asset{.localIdentifier = QStringLiteral("P%1").arg(i), .files = {QStringLiteral("/photos/x.jpg")}};
        library.addAsset(asset);
        items.append(photo(QString::number(i), asset.localIdentifier));
    }
    const auto model = make();
    // Declared before the view so that it outlives it: the grid's tiles take their pictures from
    // this loader.
    PhotoThumbLoader pictures(false);
    RowListView area(ModelParts::rows(*model), model->actions(), false);
    // A hidden bar takes no width from the columns, and its value can still be set to scroll.
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(400, 300);
    area.show();
    area.setRows({PhotoRows::grid(QStringLiteral("photos"), items, 100, pictures)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QCoreApplication::processEvents();

    // Three columns; three rows in part or whole in a view 300 high.
    QSet<QString> asked;
    for (const FakeImages::Request &request : std::as_const(images.requests))
        asked.insert(request.asset);
    EXPECT_TRUE(asked.contains(QStringLiteral("P0")));
    // Nine tiles fill the three rows; twelve leaves room for one row more.
    EXPECT_LE(asked.size(), 12);
    EXPECT_FALSE(asked.contains(QStringLiteral("P999")));

    // An arriving picture is painted where its tile stands.
    images.answer(0, filled(Qt::magenta), false);
    QCoreApplication::processEvents();
    const QImage shown = area.viewport()->grab(area.spotRect({0, 0})).toImage();
    EXPECT_EQ(shown.pixelColor(shown.rect().center()), QColor(Qt::magenta));

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    asked.clear();
    for (const FakeImages::Request &request : std::as_const(images.requests))
        asked.insert(request.asset);
    EXPECT_TRUE(asked.contains(QStringLiteral("P999")));
    // The requests from before the scroll are still in the list, so the limit is twice the twelve
    // of one position.
    EXPECT_LE(asked.size(), 24);
    // The grid is taller than the view keeps a row's height: its last line is still under the
    // pointer.
    EXPECT_EQ(area.spotAt(area.spotRect({0, 999}).center()), RowListView::Spot(0, 999));
}

} // namespace QUILLORY_UNITY_ID
