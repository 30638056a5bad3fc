// Long pages read the rows of their first screen, not every row they could show, and read the
// others as the user scrolls to them: the page they end as is the page read whole.
#include "QuilloryApp/Support/PageFixture.h"

#include "Index/Index.h"
#include "Index/ItemReads.h"
#include "Model/Place.h"
#include "Model/PrivacyGate.h"
#include "Model/WriteBacks.h"
#include "Views/Main/PageTable.h"
#include "Views/Parts/Page.h"
#include "Views/Rows/ListPage.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowListModel.h"

#include <QTest>

#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int photoCount = 1500;
constexpr int contactCount = 800;
constexpr int bookmarkCount = 600;
constexpr int readingCount = 300;

class PagesScroll : public PageFixture::Test {
protected:
    PagesScroll() : PageFixture::Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    void SetUp() override
    {
        PageFixture::Test::SetUp();
        // Photos of two titles, so that most of them tie on the title they are ordered by; every
        // tenth a favourite. Contacts and bookmarks written out of their order.
        for (int at = 0; at < photoCount; ++at) {
            Item photo = ItemFactory::item(Source::photos, QStringLiteral("p%1").arg(at), at % 7 == 0 ? QStringLiteral("Video") : QStringLiteral("Photo"));
            photo.kind = at % 10 == 0 ? QStringLiteral("favorite") : QStringLiteral("recent");
            photo.modified = instant.adding(-60.0 * at);
            seeded.append(photo);
        }
        for (int at = 0; at < contactCount; ++at) {
            const int name = (at * 37) % contactCount;
            Item card = ItemFactory::item(Source::contacts, QStringLiteral("c%1").arg(at), QStringLiteral("Person %1").arg(name, 4, 10, QLatin1Char('0')));
            card.handles = {QStringLiteral("person%1@example.com").arg(at)};
            seeded.append(card);
        }
        for (int at = 0; at < bookmarkCount + readingCount; ++at) {
            const bool reading = at >= bookmarkCount;
            Item link = ItemFactory::item(Source::safari, QStringLiteral("s%1").arg(at), QStringLiteral("Page %1").arg(at));
            link.kind = reading ? QStringLiteral("reading") : QStringLiteral("bookmark");
            link.unread = reading && at % 3 == 0;
            link.url = QStringLiteral("https://www.site%1.example/").arg(at);
            link.modified = instant.adding(-60.0 * ((at * 53) % 1000));
            seeded.append(link);
        }
        AppModel &started = start(seeded);
        ASSERT_TRUE(until([&] { return started.sources().busy().isEmpty(); }));
        spin();
    }

    std::unique_ptr<Page> show(const Place &place)
    {
        std::unique_ptr<Page> page(PageTable::make(*model, place));
        page->resize(1100, 900);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        spin();
        return page;
    }

    // The photos and the contacts as the index reads each source whole, by title.
    QList<Item> wholePhotos() const { return model->index().items("source='photos' ORDER BY title", {}); }
    QList<Item> wholeContacts() const { return model->index().items("source='contacts' ORDER BY title", {}); }

    QList<Item> seeded;
};

// The ids of the items the list holds now, a grid's cell by cell.
QStringList shownIDs(const LongList &list)
{
    QStringList ids;
    for (const ListRow &row : list.rows()) {
        if (const GridRow *grid = row.as<GridRow>()) {
            for (const GridCell &cell : grid->cells)
                ids.append(cell.id());
        } else if (const Item *item = row.item()) {
            ids.append(item->id);
        }
    }
    return ids;
}

QStringList idsOf(const QList<Item> &items)
{
    QStringList ids;
    for (const Item &item : items)
        ids.append(item.id);
    return ids;
}

// Presses End on the list until it has read all its rows.
void scrollToTheEnd(LongList &list)
{
    list.setFocus();
    for (int press = 0; press < 200 && list.rowModel().hasMore(); ++press) {
        QTest::keyClick(list.viewport(), Qt::Key_End);
        QTest::qWait(5);
    }
    EXPECT_FALSE(list.rowModel().hasMore());
}

TEST_F(PagesScroll, AFirstScreenReadsAboutAScreenOfItems)
{
    const struct {
        const char *page;
        Place place;
        int holds;
    } pages[] = {
        {"the Photos app", {Pane::app(Source::photos), {}}, photoCount},
        {"the Contacts app", {Pane::app(Source::contacts), {}}, contactCount},
        {"Saves", {Pane{Pane::Kind::saves}, {}}, bookmarkCount + readingCount},
    };
    for (const auto &shown : pages) {
        SCOPED_TRACE(shown.page);
        const qint64 before = ItemReads::count();
        const std::unique_ptr<Page> page = show(shown.place);
        const qint64 read = ItemReads::count() - before;
        EXPECT_GT(read, 0);
        EXPECT_LE(read, 160) << "of " << shown.holds;
    }
}

TEST_F(PagesScroll, ScrollingToTheEndShowsEveryPhotoAndPersonInOrder)
{
    {
        const std::unique_ptr<Page> page = show({Pane::app(Source::photos), {}});
        LongList &list = static_cast<ListPage &>(*page).list();
        EXPECT_LT(shownIDs(list).size(), photoCount);
        scrollToTheEnd(list);
        QList<Item> favorites = wholePhotos();
        favorites.removeIf([](const Item &photo) { return photo.kind != QLatin1String("favorite"); });
        EXPECT_EQ(shownIDs(list), idsOf(favorites + wholePhotos()));
        EXPECT_NE(list.rowModel().find(QStringLiteral("heading:Latest \u00b7 1500")), -1);
    }
    {
        const std::unique_ptr<Page> page = show({Pane::app(Source::contacts), {}});
        LongList &list = static_cast<ListPage &>(*page).list();
        EXPECT_LT(shownIDs(list).size(), contactCount);
        scrollToTheEnd(list);
        EXPECT_EQ(shownIDs(list), idsOf(wholeContacts()));
    }
}

TEST_F(PagesScroll, APrivatePhotoAndAPrivatePersonsCardAreNeitherReadNorCounted)
{
    // A favourite, and a contact card whose handle another card shares.
    model->index().setPrivate(QStringLiteral("photos:p30"), true);
    model->index().setPrivate(QStringLiteral("contacts:c5"), true);
    Item twin = ItemFactory::item(Source::contacts, QStringLiteral("twin"), QStringLiteral("Person Twin"));
    twin.handles = {QStringLiteral("PERSON5@example.com")};
    model->index().upsert(twin);
    model->privacy().reloadPrivate();
    spin();

    const std::unique_ptr<Page> photos = show({Pane::app(Source::photos), {}});
    LongList &grids = static_cast<ListPage &>(*photos).list();
    EXPECT_NE(grids.rowModel().find(QStringLiteral("heading:Favorites \u00b7 149")), -1);
    scrollToTheEnd(grids);
    EXPECT_NE(grids.rowModel().find(QStringLiteral("heading:Latest \u00b7 1499")), -1);
    EXPECT_FALSE(shownIDs(grids).contains(QStringLiteral("photos:p30")));
    EXPECT_EQ(shownIDs(grids).size(), 149 + 1499);

    const std::unique_ptr<Page> people = show({Pane::app(Source::contacts), {}});
    LongList &cards = static_cast<ListPage &>(*people).list();
    scrollToTheEnd(cards);
    const QStringList ids = shownIDs(cards);
    EXPECT_EQ(ids.size(), contactCount - 1);
    EXPECT_FALSE(ids.contains(QStringLiteral("contacts:c5")));
    EXPECT_FALSE(ids.contains(QStringLiteral("contacts:twin")));
}

} // namespace

} // namespace QUILLORY_UNITY_ID
