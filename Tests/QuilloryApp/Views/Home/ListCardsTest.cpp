// The cards that list rows as Home builds them, offscreen: their pieces show in the card frame,
// and the Today card follows the model's clock.
#include "RowCardFixture.h"

#include "Model/Navigation.h"
#include "Views/Home/CardNote.h"
#include "Views/Home/HomeCard.h"
#include "Views/Home/HomeCards.h"
#include "Views/Home/HomeRowView.h"
#include "Views/Home/NextBlockView.h"

#include <QLabel>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

using ModelFixture::event;
using RowCardFixture::utc;

namespace {

class ListCardsTest : public RowCardFixture::Test {
protected:
    std::unique_ptr<HomeCard> card(HomeCardID id)
    {
        std::unique_ptr<HomeCard> frame(HomeCards::make(id, *model, 360));
        frame->resize(360, frame->heightForWidth(360));
        frame->show();
        return frame;
    }

    static QStringList titles(const HomeCard &frame)
    {
        QStringList shown;
        for (const HomeRowView *row : frame.findChildren<HomeRowView *>())
            shown.append(row->row().title + QStringLiteral(" | ") + row->row().trail);
        return shown;
    }
};

} // namespace

TEST_F(ListCardsTest, TodayShowsTheBlockAndRowsAndFollowsTheClock)
{
    start({event(QStringLiteral("Review"), utc(3, 12, 9, 30)), event(QStringLiteral("Call"), utc(3, 12, 10, 25)),
           event(QStringLiteral("Lunch"), utc(3, 12, 12, 30))},
          {Source::calendar});
    auto today = card(HomeCardID::today);
    EXPECT_EQ(today->head().go, Pane{Pane::Kind::today});
    auto *block = today->findChild<NextBlockView *>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->block().line, QStringLiteral("Next up · in 25 min"));
    EXPECT_EQ(block->toolTip(), QStringLiteral("Open Calendar"));
    EXPECT_EQ(titles(*today), (QStringList{"Review | Now", "Lunch | 12:30 PM"}));

    pass(60);
    EXPECT_EQ(today->findChild<NextBlockView *>(), block) << "a minute on, the same block";
    EXPECT_EQ(block->block().line, QStringLiteral("Next up · in 24 min"));

    pass(30 * 60);
    spin();
    block = today->findChild<NextBlockView *>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->block().title, QStringLiteral("Lunch"));
    EXPECT_EQ(titles(*today), (QStringList{"Call | Now"})) << "Review is over, Call is on";
}

} // namespace QUILLORY_UNITY_ID
