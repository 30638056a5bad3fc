// The Photos and Calculator cards: the photo grid the card's width gives, its notes, and both
// cards built in their frames.
#include "RowCardFixture.h"

#include "Model/HomeCardID.h"
#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Home/CalculatorHomeCard.h"
#include "Views/Home/HomeCards.h"
#include "Views/Home/PhotosCard.h"
#include "Views/Parts/CalculatorCard.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Photos/PhotoThumbView.h"
#include "Views/Main/ModelParts.h"

#include <QLabel>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

using RowCardFixture::utc;

namespace {

// Keys are padded to two digits and dates run a minute apart from 1 March, so the highest number
// is the newest: of 40 photos, p39 comes first.
QList<Item> photos(int count)
{
    QList<Item> items;
    for (int at = 0; at < count; ++at) {
        Item photo = ItemFactory::item(Source::photos, QStringLiteral("p%1").arg(at, 2, 10, QLatin1Char('0')));
        photo.modified = utc(3, 1).adding(at * 60.0);
        items.append(photo);
    }
    return items;
}

class PhotosCardTest : public RowCardFixture::Test {};

} // namespace

TEST_F(PhotosCardTest, TheWidthGivesTheColumnsAndHowManyPhotosAreRead)
{
    struct Case {
        qreal width;
        int columns;
        int limit;
    };
    // The widths 585 and 586 pin the step from four columns to five. The limit is whole rows of
    // tiles: six rows at three or four columns (3 × 6 = 18, 4 × 6 = 24) and five rows at five or
    // six (5 × 5 = 25, 6 × 5 = 30).
    const Case cases[] = {
        {361, 3, 18}, {474, 4, 24}, {586, 5, 25}, {585, 4, 24}, {700, 6, 30},
        // Never fewer than 3 columns.
        {200, 3, 18}, {0, 3, 18},
    };
    // Forty photos are more than the largest limit of 30, so in each case the number read is set
    // by the width and not by what the index holds.
    AppModel &model = start(photos(40));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(PhotosCard::grid(c.width).columns, c.columns);
        EXPECT_EQ(PhotosCard::grid(c.width).limit(), c.limit);
        const PhotosCard card = RowCardFixture::photosCard(model, c.width);
        ASSERT_EQ(card.photos().size(), c.limit);
        EXPECT_EQ(card.photos().first().id, QStringLiteral("photos:p39")) << "newest first";
        EXPECT_FALSE(card.note());
        EXPECT_TRUE(card.grows());
    }
}

TEST_F(PhotosCardTest, WithoutPhotosTheCardSaysWhyAndDoesNotGrow)
{
    // Another app is connected, so the note is about Photos in particular. It carries the source,
    // which names the app to connect.
    AppModel &model = start({}, {Source::calendar});
    const PhotosCard off = RowCardFixture::photosCard(model, 474);
    EXPECT_EQ(off.note(), (NoteLine{QStringLiteral("Photos is not connected."), Source::photos}));
    EXPECT_FALSE(off.grows());

    // Photos is added to the apps already enabled, still without any photos. A new card then gives
    // a note without a source, since there is nothing left to connect.
    ModelSeam::setEnabled(model, model.sources().enabled() + AppModel::SourceSet{Source::photos});
    const PhotosCard empty = RowCardFixture::photosCard(model, 474);
    EXPECT_EQ(empty.note(), (NoteLine{QStringLiteral("No photos yet."), std::nullopt}));
    EXPECT_FALSE(empty.grows());
}

TEST_F(PhotosCardTest, TheCardShowsWholeRowsOfTilesAndHidesTheRest)
{
    // A width of 474 gives four columns and a limit of 24, so all 14 photos are read and lie in
    // rows of 4, 4, 4 and 2.
    AppModel &model = start(photos(14));
    std::unique_ptr<HomeCard> card(HomeCards::make(HomeCardID::photos, ModelParts::home(model).cards, 474));
    EXPECT_EQ(card->head().go, Pane::app(Source::photos));
    card->resize(474, int(card->formHeight(0, 474)));
    card->show();
    spin();
    const QList<PhotoThumbView *> tiles = card->findChildren<PhotoThumbView *>();
    ASSERT_EQ(tiles.size(), 14) << "every photo read has its tile";
    QList<int> columns;
    int inSight = 0;
    for (PhotoThumbView *tile : tiles) {
        const QRect place = tile->geometry();
        // Tiles past the fold still exist as widgets and are merely placed below the bottom of
        // their parent, so sight is judged by geometry. A tile cut off part way counts as out of
        // sight too.
        if (place.bottom() > tile->parentWidget()->height())
            continue;
        ++inSight;
        // Distinct left edges are gathered to count the columns, which works because tiles of one
        // column share the same x.
        if (!columns.contains(place.x()))
            columns.append(place.x());
        // The tiles keep a margin of 16 on both sides of the card.
        EXPECT_GE(place.x(), 16);
        EXPECT_LE(place.right(), 474 - 16);
    }
    EXPECT_EQ(columns.size(), 4);
    // Its smallest form is three rows; the fourth row's two tiles wait out of sight.
    EXPECT_EQ(inSight, 12);
    EXPECT_FALSE(card->footerText());
}

TEST_F(PhotosCardTest, ANoteStandsInPlaceOfTheTiles)
{
    // The card is built with Photos unconnected, so not one tile may be made; the note and its
    // connect button fill the body.
    AppModel &model = start({}, {Source::calendar});
    std::unique_ptr<HomeCard> card(HomeCards::make(HomeCardID::photos, ModelParts::home(model).cards, 474));
    card->show();
    EXPECT_TRUE(card->findChildren<PhotoThumbView *>().isEmpty());
    auto *text = card->findChild<QLabel *>(QStringLiteral("noteText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Photos is not connected."));
    EXPECT_TRUE(card->findChild<QToolButton *>(QStringLiteral("connectButton")));
}

TEST_F(PhotosCardTest, TheCalculatorIsCentredAndAtMost380Wide)
{
    AppModel &model = start({});
    struct Case {
        int width;
        int left;
        int calculator;
    };
    // At 600 the cap of 380 applies and the rest is split evenly: (600 - 380) / 2 = 110. At 300
    // the margins decide: 300 - 2 × 16 = 268, starting at 16.
    for (const Case c : {Case{600, 110, 380}, Case{300, 16, 268}}) {
        SCOPED_TRACE(c.width);
        std::unique_ptr<HomeCard> card(HomeCards::make(HomeCardID::calculator, ModelParts::home(model).cards, c.width));
        EXPECT_EQ(card->drawnIcons(), QStringList{QStringLiteral("com.apple.calculator")});
        // The header leads nowhere, unlike that of the Photos card, which opens its app.
        EXPECT_FALSE(card->head().go);
        card->resize(c.width, int(card->formHeight(0, c.width)));
        card->show();
        spin();
        auto *calculator = card->findChild<CalculatorCard *>();
        ASSERT_TRUE(calculator);
        EXPECT_EQ(calculator->width(), c.calculator);
        // The calculator may sit inside nested widgets, so its corner is mapped to the card before
        // it is compared.
        EXPECT_EQ(calculator->mapTo(card.get(), QPoint()).x(), c.left);
        EXPECT_GE(calculator->mapTo(card.get(), QPoint()).y(), int(HomeCard::headerHeight + HomeCard::spacing + 2));
        EXPECT_GE(calculator->height(), calculator->sizeHint().height()) << "the whole keypad shows";
    }
}

} // namespace QUILLORY_UNITY_ID
