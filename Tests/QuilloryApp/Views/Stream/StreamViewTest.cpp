// The demo run's Stream page: its dump, its pictures, and how the page follows clicks and the
// model's changes.
#include "Model/ItemQueries.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/ItemModels.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Thumbs/Thumbs.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/DueCard.h"
#include "Views/Rows/LongList.h"
#include "Views/Stream/StreamPage.h"
#include "Views/Stream/StreamPageDump.h"
#include "Views/Stream/StreamView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

namespace {

// Ids of two items in the demo data. The shelf note is the one a demo page opens with, and the
// proposal is a document whose card stands on the page without any chip chosen.
const QString shelf = QStringLiteral("notes:demo-shelf");
const QString proposal = QStringLiteral("pages:demo-proposal");

// The tests run on the demo data, so their ids, counts and times rest on it. Cards are painted
// cells and not widgets, so the helpers find them by id through the list's geometry and click at
// points in the window, as a user's pointer would.
class StreamPageShown : public PageFixture::Test {
protected:
    // The page and its view made from the model's parts, as the page table makes them.
    StreamPage::Parts pageParts() const
    {
        // The lambda keeps a bare pointer to the fixture's model. Pages and views are locals of
        // the tests, so they are gone before the fixture lets go of the model.
        return {.items = model->items(),
                .sources = model->sources(),
                .time = model->time(),
                .privacy = model->privacy(),
                .openStacks = [model = model.get()] { return model->openStacks(); }};
    }

    StreamView::Parts viewParts() const
    {
        // Opening a stack goes round through the model: setOpenStacks writes the new set, and
        // followStacks ties the view's refresh to openStacksChanged, so the redraw comes from the
        // model's signal. The shell callback builds the list and pane frame under the parent it is
        // given, which then owns it.
        return {.rows = ModelParts::rows(*model),
                .page = pageParts(),
                .changes = model->changes(),
                .setOpenStacks = [model = model.get()](const QSet<QString> &open) { model->setOpenStacks(open); },
                .followStacks = [model = model.get()](PageRefresh &refresh) { refresh.follow(*model, &AppModel::openStacksChanged); },
                .shell = [model = model.get()](QWidget &filter, QWidget &list, std::function<void()> close, ListPaneShell::Entrance entrance,
                                               QWidget *parent) { return new ListPaneShell(ModelParts::detail(*model), filter, list, std::move(close), entrance, parent); },
                .demo = model->demo()};
    }

    // The centre of the cell of that id in the window, the list scrolled to bring it into view as
    // a user would before clicking it; none when no grid has it.
    static std::optional<QPoint> cell(StreamView &view, const QString &id)
    {
        // A missing id has no cell, and neither has an opened stack, whose id then names a row.
        // Both give no point, so callers assert the result before clicking.
        if (view.list().find(id).cell < 0 || !view.scrollTo(id))
            return std::nullopt;
        // The rectangle is read after scrolling, as scrolling moves it. It is in viewport
        // coordinates and is mapped to the window, which is where click() sends the event.
        const QRect rect = view.list().spotRect(view.list().find(id));
        EXPECT_TRUE(view.list().viewport()->rect().contains(rect)) << id.toStdString() << " is in view";
        return view.list().viewport()->mapTo(view.window(), rect.center());
    }

    // The cells of the grid of that run or open stack.
    static QList<GridCell> cells(StreamView &view, const QString &id)
    {
        // The id is that of a run or an open stack, not of a card. An id that is not found, or a
        // row that is not a grid, gives an empty list.
        const RowListView::Spot spot = view.list().find(id);
        const GridRow *grid = spot.row >= 0 ? view.list().rows()[spot.row].as<GridRow>() : nullptr;
        return grid ? grid->cells : QList<GridCell>();
    }

    static void click(StreamView &view, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // The event goes to the native window and not to a widget, so Qt finds the widget under
        // the point itself. Something lying over the card would therefore take the click.
        QTest::mouseClick(view.window()->windowHandle(), button, {}, at);
    }

    // The page on screen at a size that shows four columns.
    std::unique_ptr<StreamView> shown()
    {
        auto view = std::make_unique<StreamView>(viewParts());
        EXPECT_GE(ItemModels::watch(*view), 1);
        view->resize(1400, 900);
        view->show();
        // Clicks and grabs need a window that is really on screen, so its exposure is awaited
        // first. The spin after it lets pending events run before a test reads positions.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        spin();
        return view;
    }

    QString stackOfPages() const
    {
        // The id is read from a separate page made from the same parts, not from the view. Opened
        // runs are passed over because they hold no card entries, so the answer is a folded stack,
        // or an empty string when there is none.
        for (const StreamRun &run : StreamPage(pageParts()).shown().runs) {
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
    StreamPage page(pageParts());
    // A bare page has no pick of its own, so the shelf note is picked by hand to match what the
    // view of a demo run opens with.
    page.pickOnly(shelf);
    expectMatchesReference(dump(page, model->days(), model->time()), QStringLiteral("stream-page.json"));

    StreamView view(viewParts());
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

    // The pane is already open on the shelf note, so picking another card swaps its item without
    // changing the list's width. That keeps this point on the same card for the clicks that
    // follow.
    const std::optional<QPoint> at = cell(*view, proposal);
    ASSERT_TRUE(at);
    click(*view, *at);
    spin();
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, proposal);
    EXPECT_EQ(view->list().current(), view->list().find(proposal)) << "the clicked card is the keyboard's";

    // A secondary click shows the card's item menu, and picks nothing.
    click(*view, *at, Qt::RightButton);
    // The menu is waited for, since it need not be up as soon as the click returns.
    ASSERT_TRUE(TestLoop::until([] { return QApplication::activePopupWidget() != nullptr; }));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->actions().isEmpty());
    // An open popup takes the mouse, so the menu has to be closed before the card can be clicked
    // again.
    menu->close();
    spin();
    EXPECT_EQ(view->pane()->item().id, proposal);

    click(*view, *at);
    spin();
    EXPECT_EQ(view->pane(), nullptr) << "the picked card again closes the pane";

    // The pane was just closed, which gives the list more room and may move the cards. Picking by
    // id does not depend on the old point.
    view->pick(proposal);
    auto *close = view->pane()->findChild<QToolButton *>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
    close->click();
    spin();
    EXPECT_EQ(view->pane(), nullptr);
}

TEST_F(StreamPageShown, ACardsFileDotsDrawTheFilesPictureAsThePanesStripDoes)
{
    // The page is drawn before the demo's files are in place, as at the start of a run.
    const auto view = shown();
    const QString dana = QStringLiteral("messages:demo-dana");
    // Finding the cell also scrolls the card into view, which the grabs of the viewport below
    // depend on.
    ASSERT_TRUE(cell(*view, dana));
    const std::optional<Item> item = model->items().item(dana);
    ASSERT_TRUE(item && !item->files.isEmpty() && item->files.first().path);
    // The task is kept in a variable so that the loop can ask whether it is ready. The photo can
    // be read from its path once the task is done.
    QCoro::Task<> written = model->demoFiles();
    ASSERT_TRUE(until([&] { return written.isReady(); }));
    // The expected colour is the middle pixel of the same file pictured at 34, the size of a tile
    // on the card.
    const std::optional<QImage> picture = Thumbs::picture(*item->files.first().path, 34, 1);
    ASSERT_TRUE(picture) << "the demo's photo is pictured";
    const QColor expected = picture->pixelColor(picture->width() / 2, picture->height() / 2);
    // The middle of the first tile at the foot of the card, inset 14 as the card's content is.
    const auto seen = [&] {
        const QRect card = view->list().spotRect(view->list().find(dana));
        const QImage shot = view->list().viewport()->grab().toImage();
        // The tile's middle is 14 for the inset plus 17, half of 34, in from the card's left and
        // bottom edges. A grab is in device pixels, so the point is scaled: with a card at left 0,
        // x is 31, and at a ratio of 2 it is 62.
        return shot.pixelColor(QPoint(card.left() + 14 + 17, card.bottom() - 14 - 17) * shot.devicePixelRatio());
    };
    QColor drawn;
    // The viewport is grabbed anew on each try, because the picture may reach the card some time
    // after the file exists. The last colour seen is kept outside for the failure message.
    EXPECT_TRUE(until([&] {
        drawn = seen();
        // The three channel differences are added, so 10 + 15 + 20 = 45 still passes. That leaves
        // room for small differences in scaling and drawing.
        return std::abs(drawn.red() - expected.red()) + std::abs(drawn.green() - expected.green()) + std::abs(drawn.blue() - expected.blue()) < 60;
    })) << drawn.name().toStdString() << " where the photo's " << expected.name().toStdString() << " belongs";
}

TEST_F(StreamPageShown, AStackOpensInPlaceAndCollapseJoinsTheRuns)
{
    const auto view = shown();
    const QString stack = stackOfPages();
    ASSERT_FALSE(stack.isEmpty());
    const QStringList closed = view->blockIDs();
    EXPECT_EQ(closed, QStringList{QStringLiteral("run:0")});

    // This scrolls the stack's card into view, and has to come before the accessible rectangle is
    // compared, as that one is in screen coordinates and moves with the scrolling.
    const std::optional<QPoint> at = cell(*view, stack);
    ASSERT_TRUE(at);
    // Painted, yet named for assistive tools: each card is an entry of the list.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&view->list());
    ASSERT_NE(list, nullptr);
    QAccessibleInterface *card = nullptr;
    // The card is sought by its help text, the hint that stack cards carry. The name checked next
    // then shows that it is the stack of Pages documents.
    for (int index = 0; index < list->childCount(); ++index) {
        if (list->child(index)->text(QAccessible::Help) == QStringLiteral("Shows each one"))
            card = list->child(index);
    }
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("6 Pages documents, Yesterday"));
    EXPECT_EQ(card->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(list->indexOfChild(card)), card);
    // The accessible rectangle must be the painted one: the same spot of the list, moved from the
    // viewport to the screen.
    EXPECT_EQ(card->rect(), QRect(view->list().viewport()->mapToGlobal(view->list().spotRect(view->list().find(stack)).topLeft()),
                                  view->list().spotRect(view->list().find(stack)).size()));

    click(*view, *at);
    spin();
    EXPECT_TRUE(model->openStacks().contains(stack));
    EXPECT_EQ(view->blockIDs(), (QStringList{QStringLiteral("run:0"), stack, QStringLiteral("run:1")}));
    EXPECT_EQ(cells(*view, stack).size(), 6);
    // The open stack's id still leads to a row, which is how its six cells were just read, but
    // there is no longer a cell of that name to click.
    EXPECT_EQ(view->list().find(stack).cell, -1) << "the folded card is in no grid while open";

    // Unlike the painted cards, the collapse button is a real widget inside the list, so it can be
    // found by its object name.
    auto *collapse = view->list().findChild<QToolButton *>(QStringLiteral("collapseButton"));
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
    const QList<GridCell> shown = cells(*view, QStringLiteral("run:0"));
    ASSERT_FALSE(shown.isEmpty());
    // The due card and a folded stack have no item, so this also shows that neither is left under
    // the chip.
    for (const GridCell &cell : shown)
        EXPECT_TRUE(cell.item() && cell.item()->source == Source::pages) << cell.id().toStdString();
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, shelf) << "the pick stays while its chip hides its card";
}

TEST_F(StreamPageShown, TheChipRowKeepsItsHeightAndItsChipsWhateverIsChosenByPointerOrKeys)
{
    const auto view = shown();
    const auto chips = [&] { return view->findChildren<QAbstractButton *>(QStringLiteral("streamChip")); };
    const auto chip = [&](const QString &label) -> QAbstractButton * {
        for (QAbstractButton *button : chips()) {
            if (button->accessibleName() == label)
                return button;
        }
        return nullptr;
    };
    // A QPointer turns null when its widget is deleted. Chips that were rebuilt on a choice would
    // be noticed here, even if the new ones looked the same.
    const QPointer<QAbstractButton> notes = chip(QStringLiteral("Notes"));
    const QPointer<QAbstractButton> all = chip(QStringLiteral("All"));
    ASSERT_TRUE(notes && all);
    const int height = all->height();
    ASSERT_GT(height, 0);

    QTest::mouseClick(notes, Qt::LeftButton, {}, notes->rect().center());
    spin();
    // The chip is looked up again by its name and must be the very same object, not a new one with
    // the same label.
    EXPECT_EQ(chip(QStringLiteral("Notes")), notes.data()) << "the clicked chip stays";
    ASSERT_TRUE(all && all->isVisible());
    EXPECT_EQ(all->height(), height);
    EXPECT_GE(all->parentWidget()->parentWidget()->height(), height) << "the row keeps its height";
    for (const GridCell &cell : cells(*view, QStringLiteral("run:0")))
        EXPECT_TRUE(cell.item() && cell.item()->source == Source::notes) << cell.id().toStdString();

    // Back to everything from the keyboard: the chip pressed keeps the focus.
    all->setFocus(Qt::TabFocusReason);
    QTest::keyClick(all, Qt::Key_Space);
    spin();
    EXPECT_TRUE(all->hasFocus());
    EXPECT_EQ(all->height(), height);
    // Cells without an item, such as the due card or a folded stack, are skipped. Each source is
    // noted once, so more than one means that the filter is off.
    QStringList sources;
    for (const GridCell &cell : cells(*view, QStringLiteral("run:0")))
        if (const Item *item = cell.item(); item && !sources.contains(rawValue(item->source)))
            sources.append(rawValue(item->source));
    EXPECT_GT(sources.size(), 1) << "every app again";
}

TEST_F(StreamPageShown, ARedrawKeepsThePlaceAndATickOnlyRepaints)
{
    const auto view = shown();
    QScrollBar &bar = *view->list().verticalScrollBar();
    // The bar must have room beyond 200, or setting it to 200 would be cut to its maximum and the
    // comparison below would prove less.
    ASSERT_GT(bar.maximum(), 200);
    bar.setValue(200);
    const int before = view->refreshes();

    // A new revision makes the page read the model again, once. The place in the list has to come
    // through that redraw unchanged.
    model->bumpRevision();
    spin();
    EXPECT_EQ(view->refreshes(), before + 1);
    EXPECT_EQ(bar.value(), 200);

    pass(15);
    spin();
    EXPECT_EQ(view->refreshes(), before + 1) << "the clock's tick reads nothing again";
}

TEST_F(StreamPageShown, APickedItemMadePrivateLeavesThePane)
{
    const auto view = shown();
    ASSERT_NE(view->pane(), nullptr);
    model->privacy().setPrivate(view->pane()->item(), true);
    spin();
    EXPECT_EQ(view->pane(), nullptr);

    // A pick the chip hides is read by id, and passes the marks too.
    view->choose(Source::pages);
    view->checkOpens(QStringLiteral("notes:demo-party"));
    spin();
    EXPECT_EQ(view->pane(), nullptr) << "a private demo item is not opened by the checks either";
}

TEST_F(StreamPageShown, TheDemoRequestsOpenAnItemAndScrollAnElementToTheTop)
{
    const auto view = shown();
    view->checkOpens(QStringLiteral("messages:demo-lena"));
    spin();
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, QStringLiteral("messages:demo-lena"));
    EXPECT_NE(view->pane()->replyBox(), nullptr);

    view->checkScrolls(QStringLiteral("calendar:nothing"));
    spin();
    QScrollBar &bar = *view->list().verticalScrollBar();
    EXPECT_EQ(bar.value(), 0) << "no such element, no scrolling";
    // The bar stands at 0, so the card's top in the viewport is also its distance from the start
    // of the list. That distance is the scroll value expected next, unless the list ends sooner: a
    // top of 700 with a maximum of 500 gives 500.
    const int top = view->list().spotRect(view->list().find(proposal)).top();
    EXPECT_GT(top, 0);
    view->checkScrolls(proposal);
    spin();
    EXPECT_EQ(bar.value(), std::min(top, bar.maximum()));
}

TEST_F(StreamPageShown, TheDueCardsOverdueMarksFollowTheClockAndANewDayRewordsTheCards)
{
    const auto view = shown();
    ASSERT_TRUE(cells(*view, QStringLiteral("run:0")).first().due());
    // The lambda reads the cells again at each call, so it sees the card as it is then. If the
    // reminder is missing it returns an empty row, whose text fails the check for 3:00 PM.
    const auto dentist = [&] {
        for (const Stream::DueCard::Row &row : cells(*view, QStringLiteral("run:0")).first().due()->rows) {
            if (row.title == QStringLiteral("Call the dentist back"))
                return row;
        }
        return Stream::DueCard::Row{};
    };
    EXPECT_FALSE(dentist().overdue);
    EXPECT_EQ(dentist().due, QStringLiteral("3:00 PM"));
    const int drawn = view->refreshes();

    // Six hours on is 3:30 PM, so the day began at 9:30 AM for this test. The mark is read before
    // the spin, which shows that it needs no turn of the event loop.
    ModelSeam::setNow(*model, instant.adding(6 * 3600));
    EXPECT_TRUE(dentist().overdue) << "due at 3 PM, and now 3:30 PM";
    spin();
    EXPECT_EQ(view->refreshes(), drawn) << "within the day nothing else is read";

    // The 24 hours count from the starting instant and not from the last change, so it is now 9:30
    // AM on the next day. The changed day is what brings the one further refresh.
    ModelSeam::setNow(*model, instant.adding(24 * 3600));
    spin();
    EXPECT_EQ(view->refreshes(), drawn + 1) << "a new day draws the page again";
    // The stamp in the pane is worded by day too, so the open note must now say yesterday,
    // although neither the note nor the pick has changed.
    EXPECT_EQ(view->pane()->findChild<QLabel *>(QStringLiteral("paneStamp"))->text(),
              QStringLiteral("Edited yesterday at 9:10 AM · lives in Notes, this is a live view"));
}

TEST_F(StreamPageShown, TheDueCardOpensToday)
{
    const auto view = shown();
    const std::optional<QPoint> at = cell(*view, QStringLiteral("due"));
    ASSERT_TRUE(at);
    click(*view, *at);
    spin();
    // The due card has a cell id like the others, but clicking it changes the app's selected pane
    // instead of picking an item.
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::today});
}

} // namespace QUILLORY_UNITY_ID
