// Every card of the demo Home at 1224 px: the row counts each can take and the one its cell
// gives it, its rows as they read and its footer, at a fixed clock in UTC.
#include "QuilloryApp/Support/PageFixture.h"

#include "Views/Home/HomePageDump.h"
#include "Views/Home/HomeSlot.h"
#include "Views/Home/HomeView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/HomeCard.h"

#include <QJsonArray>

namespace QUILLORY_UNITY_ID {

namespace {

// The page tests' instant read in UTC, so every time on the cards reads in UTC: 13:30 there is
// 9:30 in New York.
class HomeCardsDemo : public PageFixture::Test {
protected:
    HomeCardsDemo() : Test({"UTC", 2025, 3, 12, 13, 30}) {}
};

} // namespace

TEST_F(HomeCardsDemo, DumpsEveryCardAtTheWidestCut)
{
    HomeView view(ModelParts::home(*model));
    view.resize(1280, 2400);
    view.show();
    ASSERT_TRUE(until([&] { return view.measuredWidth() == 1224; }));
    ASSERT_TRUE(until([&] { return view.gridSlots().size() == 12; }));
    spin();
    QJsonArray cards;
    for (const HomeSlot *cell : view.gridSlots()) {
        ASSERT_NE(cell->card(), nullptr) << int(cell->id());
        QJsonObject card = dump(*cell->card());
        card.insert(QStringLiteral("width"), cell->card()->width());
        cards.append(card);
    }
    expectMatchesReference(QJsonObject{{QStringLiteral("cards"), cards}}, QStringLiteral("home-cards.json"));
}
} // namespace QUILLORY_UNITY_ID
