// The demo run's Stream page: its dump, its pictures, and how the page follows clicks and the
// model's changes.
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/DemoState.h"
#include "Model/Navigation.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Stream/CardGrid.h"
#include "Views/Stream/DueCard.h"
#include "Views/Stream/OpenStack.h"
#include "Views/Stream/StreamPage.h"
#include "Views/Stream/StreamPageDump.h"
#include "Views/Stream/StreamView.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

namespace {

const QString shelf = QStringLiteral("notes:demo-shelf");
const QString proposal = QStringLiteral("pages:demo-proposal");

class StreamPageShown : public PageFixture::Test {
protected:
    // The grid holding the cell of that id, with the cell's centre in the grid.
    std::pair<CardGrid *, QPoint> cell(StreamView &view, const QString &id)
    {
        for (const QString &run : view.blockIDs()) {
            QWidget *block = view.block(run);
            auto *grid = qobject_cast<CardGrid *>(block);
            if (auto *open = qobject_cast<OpenStack *>(block))
                grid = &open->cards();
            if (const std::optional<QRect> rect = grid->cellRect(id))
                return {grid, rect->center()};
        }
        return {nullptr, {}};
    }

    // The page on screen at a size that shows four columns.
    std::unique_ptr<StreamView> shown()
    {
        auto view = std::make_unique<StreamView>(*model);
        view->resize(1400, 900);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        spin();
        return view;
    }

    QString stackOfPages() const
    {
        for (const StreamRun &run : StreamPage(*model).shown().runs) {
            if (run.isOpened())
                continue;
            for (const StreamEntry &entry : run.asCards().entries) {
                if (entry.isStack() && entry.asStack().stack.source == Source::pages)
                    return entry.id();
            }
        }
        return {};
    }
};

} // namespace

TEST_F(StreamPageShown, TheDemoStreamAsDumpedAndDrawn)
{
    StreamPage page(*model);
    page.pickOnly(shelf);
    expectMatchesReference(dump(page, *model), QStringLiteral("stream-page.json"));

    StreamView view(*model);
    view.resize(1400, 900);
    EXPECT_EQ(Screenshot::shoot(view, QStringLiteral("stream-page")).size(), 2);
    expectMatchesReference(AccessibleTree::dump(view), QStringLiteral("stream-page.a11y.json"));
}

TEST_F(StreamPageShown, ADemoRunOpensOnTheShelfNoteAndACardClickMovesOrClosesThePane)
{
    const auto view = shown();
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, shelf);
    EXPECT_EQ(view->pane()->width(), DetailPaneView::paneWidth);

    auto [grid, at] = cell(*view, proposal);
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(grid, Qt::LeftButton, {}, at);
    spin();
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, proposal);

    QTest::mouseClick(grid, Qt::LeftButton, {}, at);
    spin();
    EXPECT_EQ(view->pane(), nullptr) << "the picked card again closes the pane";

    view->pick(proposal);
    auto *close = view->pane()->findChild<QToolButton *>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
    close->click();
    spin();
    EXPECT_EQ(view->pane(), nullptr);
}

TEST_F(StreamPageShown, AStackOpensInPlaceAndCollapseJoinsTheRuns)
{
    const auto view = shown();
    const QString stack = stackOfPages();
    ASSERT_FALSE(stack.isEmpty());
    const QStringList closed = view->blockIDs();
    EXPECT_EQ(closed, QStringList{QStringLiteral("run:0")});
    QWidget *first = view->block(QStringLiteral("run:0"));

    auto [grid, at] = cell(*view, stack);
    ASSERT_NE(grid, nullptr);
    // Painted, yet named for assistive tools.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), grid->cells().size());
    QAccessibleInterface *card = nullptr;
    int found = -1;
    for (int index = 0; index < list->childCount(); ++index) {
        if (list->child(index)->text(QAccessible::Help) == QStringLiteral("Shows each one")) {
            card = list->child(index);
            found = index;
        }
    }
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("6 Pages documents, Yesterday"));
    EXPECT_EQ(card->role(), QAccessible::Button);
    EXPECT_EQ(list->indexOfChild(card), found);
    EXPECT_EQ(grid->cells().at(found).id(), stack);

    QTest::mouseClick(grid, Qt::LeftButton, {}, at);
    spin();
    EXPECT_TRUE(model->openStacks().contains(stack));
    EXPECT_FALSE(grid->accessibleCells().contains(stack)) << "the folded card's interface went with its cell";
    EXPECT_EQ(view->blockIDs(), (QStringList{QStringLiteral("run:0"), stack, QStringLiteral("run:1")}));
    EXPECT_EQ(view->block(QStringLiteral("run:0")), first) << "the run before the stack keeps its grid";
    auto *open = qobject_cast<OpenStack *>(view->block(stack));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->cards().cells().size(), 6);
    EXPECT_FALSE(cell(*view, stack).first) << "the folded card is in no grid while open";

    auto *collapse = open->findChild<QToolButton *>(QStringLiteral("collapseButton"));
    ASSERT_NE(collapse, nullptr);
    EXPECT_EQ(collapse->text(), QStringLiteral("Collapse"));
    collapse->click();
    spin();
    EXPECT_TRUE(model->openStacks().isEmpty());
    EXPECT_EQ(view->blockIDs(), closed);
}

TEST_F(StreamPageShown, AChipNarrowsThePageAndKeepsThePick)
{
    const auto view = shown();
    view->choose(Source::pages);
    spin();
    const QList<StreamCell> cells = qobject_cast<CardGrid *>(view->block(QStringLiteral("run:0")))->cells();
    for (const StreamCell &cell : cells)
        EXPECT_TRUE(cell.item() && cell.item()->source == Source::pages) << cell.id().toStdString();
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, shelf) << "the pick stays while its chip hides its card";
}

TEST_F(StreamPageShown, ARedrawKeepsThePlaceAndATickOnlyRepaints)
{
    const auto view = shown();
    QScrollBar &bar = *view->scrollArea().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 200);
    bar.setValue(200);
    QWidget *grid = view->block(QStringLiteral("run:0"));
    const int before = view->refreshes();

    model->setRevision(model->revision() + 1);
    spin();
    EXPECT_EQ(view->refreshes(), before + 1);
    EXPECT_EQ(bar.value(), 200);
    EXPECT_EQ(view->block(QStringLiteral("run:0")), grid);

    pass(15);
    spin();
    EXPECT_EQ(view->refreshes(), before + 1) << "the clock's tick reads nothing again";
}

TEST_F(StreamPageShown, APickedItemMadePrivateLeavesThePane)
{
    const auto view = shown();
    ASSERT_NE(view->pane(), nullptr);
    model->setPrivate(view->pane()->item(), true);
    spin();
    EXPECT_EQ(view->pane(), nullptr);

    // A pick the chip hides is read by id, and passes the marks too.
    view->choose(Source::pages);
    model->demoState().setDemoOpen(QStringLiteral("notes:demo-party"));
    spin();
    EXPECT_EQ(view->pane(), nullptr) << "a private demo item is not opened by the checks either";
}

TEST_F(StreamPageShown, TheDemoRequestsOpenAnItemAndScrollAnElementToTheTop)
{
    const auto view = shown();
    model->demoState().setDemoOpen(QStringLiteral("messages:demo-lena"));
    spin();
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, QStringLiteral("messages:demo-lena"));
    EXPECT_NE(view->pane()->replyBox(), nullptr);

    model->demoState().setDemoScroll(QStringLiteral("calendar:nothing"));
    spin();
    EXPECT_EQ(view->scrollArea().verticalScrollBar()->value(), 0) << "no such element, no scrolling";
    model->demoState().setDemoScroll(proposal);
    spin();
    auto [grid, at] = cell(*view, proposal);
    ASSERT_NE(grid, nullptr);
    const int top = grid->mapTo(view->scrollArea().widget(), grid->cellRect(proposal)->topLeft()).y();
    EXPECT_EQ(view->scrollArea().verticalScrollBar()->value(), std::min(top, view->scrollArea().verticalScrollBar()->maximum()));
    EXPECT_GT(top, 0);
}

TEST_F(StreamPageShown, TheDueCardsOverdueMarksFollowTheClockAndANewDayRewordsTheCards)
{
    const auto view = shown();
    auto *grid = qobject_cast<CardGrid *>(view->block(QStringLiteral("run:0")));
    ASSERT_NE(grid, nullptr);
    const auto dentist = [&] {
        for (const DueCard::Row &row : grid->cells().first().due()->rows) {
            if (row.title == QStringLiteral("Call the dentist back"))
                return row;
        }
        return DueCard::Row{};
    };
    EXPECT_FALSE(dentist().overdue);
    EXPECT_EQ(dentist().due, QStringLiteral("3:00 PM"));
    const int drawn = view->refreshes();

    model->setNow(instant.adding(6 * 3600));
    EXPECT_TRUE(dentist().overdue) << "due at 3 PM, and now 3:30 PM";
    spin();
    EXPECT_EQ(view->refreshes(), drawn) << "within the day nothing else is read";

    model->setNow(instant.adding(24 * 3600));
    spin();
    EXPECT_EQ(view->refreshes(), drawn + 1) << "a new day draws the page again";
    EXPECT_EQ(view->pane()->findChild<QLabel *>(QStringLiteral("paneStamp"))->text(),
              QStringLiteral("Edited yesterday at 9:10 AM · lives in Notes, this is a live view"));
}

TEST_F(StreamPageShown, TheDueCardOpensToday)
{
    const auto view = shown();
    auto [grid, at] = cell(*view, QStringLiteral("due"));
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(grid, Qt::LeftButton, {}, at);
    spin();
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::today});
}

} // namespace QUILLORY_UNITY_ID
