// The people of a page's event rows are looked up once for the whole page, however many rows it
// lists: a page of many events asks the index as often as a page of a few.
#include "QuilloryApp/Support/PageFixture.h"

#include "Index/SharingLookups.h"
#include "Model/Place.h"
#include "Model/WriteBacks.h"
#include "Views/Home/TodayCard.h"
#include "Views/Main/PageTable.h"
#include "Views/Parts/Page.h"

#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

class PagesPeople : public PageFixture::Test {
protected:
    PagesPeople() : PageFixture::Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    // Two people, and events of both from today on: one each today, tomorrow and in three days,
    // and `more` besides over the first four days.
    AppModel &startWith(int more)
    {
        QList<Item> items;
        for (const auto &[key, name, handle] : {std::tuple{"ann", "Ann Lee", "ann@example.com"}, std::tuple{"bo", "Bo Chan", "+1 555 0100"}}) {
            Item card = ItemFactory::item(Source::contacts, QString::fromLatin1(key), QString::fromLatin1(name));
            card.handles = {QString::fromLatin1(handle)};
            items.append(card);
        }
        const auto event = [&](int number, int offset, int hour) {
            Item item = ItemFactory::item(Source::calendar, QStringLiteral("e%1").arg(number), QStringLiteral("Juniper review %1").arg(number));
            item.start = PageFixture::berlin(3, 13 + offset, hour);
            item.end = PageFixture::berlin(3, 13 + offset, hour + 1);
            // As a calendar writes them: the comparison keys find the cards.
            item.handles = {QStringLiteral("ANN@example.com"), QStringLiteral("(+1) 555-0100")};
            items.append(item);
        };
        event(0, 0, 12);
        event(1, 1, 12);
        event(2, 3, 12);
        for (int k = 0; k < more; ++k)
            event(3 + k, k % 4, 13 + k / 4);
        AppModel &started = start(items);
        EXPECT_TRUE(until([&] { return started.sources().busy().isEmpty(); }));
        spin();
        return started;
    }

    // The people's lookups made while the page is built, as the window builds it, and drawn.
    qint64 lookupsOf(const Place &place)
    {
        const qint64 before = SharingLookups::count();
        const std::unique_ptr<Page> page(PageTable::make(*model, place));
        spin();
        return SharingLookups::count() - before;
    }
};

TEST_F(PagesPeople, APageOfManyEventsLooksUpTheirPeopleAsOftenAsAPageOfAFew)
{
    const struct {
        const char *page;
        Place place;
    } pages[] = {
        {"the Calendar app", {Pane::app(Source::calendar), {}}},
        {"Today", {Pane{Pane::Kind::today}, {}}},
        {"Tomorrow", {Pane{Pane::Kind::tomorrow}, {}}},
        {"Coming up", {Pane{Pane::Kind::comingUp}, {}}},
        {"a person", {Pane::person(QStringLiteral("contacts:ann")), {}}},
        {"the search", {Pane{}, QStringLiteral("juniper")}},
    };
    QList<qint64> few;
    startWith(0);
    for (const auto &page : pages)
        few.append(lookupsOf(page.place));
    startWith(24);
    for (qsizetype at = 0; at < qsizetype(std::size(pages)); ++at) {
        EXPECT_EQ(lookupsOf(pages[at].place), few.at(at)) << pages[at].page;
        EXPECT_GE(few.at(at), 1) << pages[at].page << " shows people";
    }

    // Home's Today card, which is no widget: its rows are made with it.
    const auto card = [this] {
        const qint64 before = SharingLookups::count();
        const TodayCard made(model->days(), model->items(), model->sources(), model->time(), model->actions());
        return SharingLookups::count() - before;
    };
    EXPECT_EQ(card(), 1);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
