// The demo run's Inbox page: its dump, its pictures, and how the page follows clicks and keys on
// a shown window, the segments, the scenario checks' requests and the model's changes.
#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/ItemModels.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/DemoState.h"
#include "Model/Navigation.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Inbox/InboxPage.h"
#include "Views/Inbox/InboxPageDump.h"
#include "Views/Inbox/InboxView.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/SegmentedPicker.h"
#include "Views/Rows/GridRow.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/Quiet.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowMetrics.h"
#include "Views/Sidebar/SidebarView.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

namespace {

// Ids in the demo run's own data, in the form source:key. The tests below rely on the first being
// an unread thread and on the second being an unread missed call that sorts first among the calls.
const QString dana = QStringLiteral("messages:demo-dana");
const QString missedCall = QStringLiteral("calls:demo-1");

// Starts the fixture with its defaults, which give the demo run. The static helpers work on a view
// that is already shown, because they send input through its window or measure rows that have been
// laid out.
class InboxShown : public PageFixture::Test {
protected:
    // The view made from the model's parts, as the page table makes it.
    InboxView::Parts parts() const
    {
        // The shell function captures the model's plain pointer, not the fixture, so the view must
        // not outlive the model. It hands back a new widget created with the given parent, which
        // owns it as Qt parents do.
        return {.rows = ModelParts::rows(*model),
                .items = model->items(),
                .sources = model->sources(),
                .changes = model->changes(),
                .shell = [model = model.get()](QWidget &filter, QWidget &list, std::function<void()> close, ListPaneShell::Entrance entrance,
                                               QWidget *parent) { return new ListPaneShell(ModelParts::detail(*model), filter, list, std::move(close), entrance, parent); }};
    }

    std::unique_ptr<InboxView> shown()
    {
        auto view = std::make_unique<InboxView>(parts());
        // Asks for at least one item model to have been found, so that the watch cannot pass while
        // watching nothing.
        EXPECT_GE(ItemModels::watch(*view), 1);
        view->resize(1200, 800);
        view->show();
        // The helpers send clicks and keys to the window handle, so the window has to be on screen
        // before a test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        spin();
        return view;
    }

    // The middle of the row of that id, scrolled into view, in the window's coordinates; none
    // when no row has it.
    static std::optional<QPoint> rowPoint(InboxView &view, const QString &id)
    {
        LongList &list = view.list();
        const int row = list.rowModel().find(id);
        if (row < 0)
            return std::nullopt;
        // Scrolling comes first because visualRect() is relative to the viewport at its current
        // scroll position; a point taken earlier would miss the row.
        list.scrollTo(list.rowModel().index(row));
        return list.viewport()->mapTo(&view, list.visualRect(list.rowModel().index(row)).center());
    }

    // Clicks the row of that id through the window, as the pointer would; false when no row has it.
    static bool clickRow(InboxView &view, const QString &id)
    {
        const std::optional<QPoint> at = rowPoint(view, id);
        if (!at)
            return false;
        // Sent to the window and not to the list, so the click lands on whatever widget really
        // lies at that point, and a pane or an overlay covering the row would make the test fail.
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, *at);
        spin();
        return true;
    }

    // The key goes to the window, which passes it to the widget with the focus, so a test that
    // means the list has to focus it first.
    static void key(InboxView &view, Qt::Key pressed)
    {
        QTest::keyClick(view.windowHandle(), pressed);
        spin();
    }

    // The key of the list's keyboard row; empty without one.
    static QString current(const InboxView &view)
    {
        const QModelIndex index = view.list().currentIndex();
        return index.isValid() ? view.list().rows().at(index.row()).key() : QString();
    }

    // The colour the row of that id is drawn in just inside its shape, above its texts, with the
    // pointer away from the list.
    static QColor ground(InboxView &view, const QString &id)
    {
        // The far top right corner is outside the list, so no hover colour gets into the sample;
        // spin() lets the row repaint before the picture is taken.
        QTest::mouseMove(view.windowHandle(), QPoint(view.width() - 2, 2));
        spin();
        const LongList &list = view.list();
        // The result is used unchecked, so the id must be in the list.
        const int at = list.rowModel().find(id);
        const QRect row = list.visualRect(list.rowModel().index(at));
        const RowListModel::PanelPlace place = list.rowModel().panelPlace(at);
        // The first row of a panel, or its only one, has the panel's padding above its shape. That
        // padding is skipped, or the sample would show the space around the panel.
        const bool first = place == RowListModel::PanelPlace::first || place == RowListModel::PanelPlace::only;
        const QImage shot = list.viewport()->grab().toImage();
        const QPoint inside(row.center().x(), row.top() + (first ? RowMetrics::panelPadding : 0) + 2);
        // The grabbed picture is in device pixels: at a ratio of 2, the point (100, 4) is found at
        // (200, 8).
        return shot.pixelColor(inside * shot.devicePixelRatio());
    }

    // Reads the selection from the list's model and not from the page, so it proves that the pick
    // has reached the rows. Rows that are not an ItemRow give a null pointer and are passed over.
    static QStringList selected(const InboxView &view)
    {
        QStringList ids;
        for (int row = 0; row < view.list().rowModel().rowCount(); ++row) {
            if (const ItemRow *shown = view.list().rowModel().row(row).as<ItemRow>(); shown && shown->selected)
                ids.append(shown->item.id);
        }
        return ids;
    }

    // The list's rows also include some without an item, such as the space above the first one, so
    // these ids do not line up with row numbers.
    static QStringList rowIDs(const InboxView &view)
    {
        QStringList ids;
        for (const ListRow &row : view.list().rows()) {
            if (const Item *item = row.item())
                ids.append(item->id);
        }
        return ids;
    }
};

} // namespace

TEST_F(InboxShown, TheDemoInboxAsDumpedAndDrawnWithAThreadInItsPane)
{
    InboxPage page(model->items(), model->sources());
    page.pickOnly(dana);
    // The demo model's own time is passed in, so that the texts depending on the time stay the
    // same from run to run and can match the stored reference.
    expectMatchesReference(dump(page, model->time().now()), QStringLiteral("inbox-page.json"));

    InboxView view(parts());
    // Picked on the view itself, since the page above is a separate object and its pick does not
    // carry over.
    view.pick(dana);
    view.resize(1200, 800);
    EXPECT_EQ(Screenshot::shoot(view, QStringLiteral("inbox-page")).size(), 2);
    expectMatchesReference(AccessibleTree::dump(view), QStringLiteral("inbox-page.a11y.json"));
}

TEST_F(InboxShown, ARowClickOpensMovesAndClosesThePane)
{
    const auto view = shown();
    EXPECT_EQ(view->title(), QStringLiteral("Inbox"));
    EXPECT_EQ(view->pane(), nullptr) << "a demo run opens the Inbox with no pane";

    // Taken before anything is picked, as the colour the row must differ from while lit and return
    // to afterwards.
    const QColor plain = ground(*view, dana);
    ASSERT_TRUE(clickRow(*view, dana));
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, dana);
    EXPECT_EQ(view->pane()->width(), DetailPaneView::paneWidth);
    EXPECT_EQ(selected(*view), QStringList{dana}) << "the thread's row is lit, and no other";
    EXPECT_NE(ground(*view, dana), plain) << "and drawn lit";

    // Kept to compare addresses: the second click must reuse this very pane and only change its
    // item.
    const DetailPaneView *opened = view->pane();
    ASSERT_TRUE(clickRow(*view, missedCall));
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, missedCall);
    EXPECT_EQ(view->pane(), opened) << "the pane stays and shows the other item";
    EXPECT_EQ(ground(*view, dana), plain) << "the thread's row is drawn as before";
    ASSERT_TRUE(clickRow(*view, missedCall));
    EXPECT_EQ(view->pane(), nullptr) << "the picked row again closes the pane";
    EXPECT_TRUE(selected(*view).isEmpty());

    // The pick was cleared by the last click, so the pane is opened again to try its close button,
    // which is found by its object name.
    view->pick(dana);
    auto *close = view->pane()->findChild<QToolButton *>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    close->click();
    spin();
    EXPECT_EQ(view->pane(), nullptr);
    EXPECT_TRUE(model->demoState().demoOpened.isEmpty()) << "a row's click picks; it opens nothing";
}

TEST_F(InboxShown, AtTheWindowsLeastThePaneLeavesTheListACardsRoomHoweverTheSidebarIsDragged)
{
    MainWindow window(*model, [] {});
    window.resize(900, 580);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Goes through the navigation as the app does, and waitForPage() holds the test until the
    // Inbox stands in the window.
    model->navigation().setSelection(Pane{Pane::Kind::inbox});
    ASSERT_TRUE(Driver(&window).waitForPage(QStringLiteral("Inbox")));
    auto *view = window.findChild<InboxView *>();
    ASSERT_NE(view, nullptr);
    LongList &list = view->list();
    const auto row = list.rowModel().find(dana);
    ASSERT_GE(row, 0);
    // Nothing is scrolled here, so the thread's row has to be in view at this small size for the
    // click to reach it.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, list.viewport()->mapTo(&window, list.visualRect(list.rowModel().index(row)).center()));
    spin();
    ASSERT_NE(view->pane(), nullptr);
    auto *split = window.findChild<QSplitter *>();
    ASSERT_NE(split, nullptr);
    // The sidebar's edge dragged 80 to the right, towards its widest.
    QSplitterHandle *handle = split->handle(1);
    const QPoint from = handle->mapTo(&window, handle->rect().center());
    // Pressed, moved in two steps and released through the window, so the splitter handles it as a
    // real drag and applies its own limits.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window.windowHandle(), from + QPoint(40, 0));
    QTest::mouseMove(window.windowHandle(), from + QPoint(80, 0));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, from + QPoint(80, 0));
    spin();
    // The room has to be shared out inside the window; growing it would satisfy the widths below
    // without testing them.
    EXPECT_EQ(window.width(), 900);
    EXPECT_EQ(view->pane()->width(), DetailPaneView::paneWidth);
    EXPECT_GE(list.contentRect(list.viewport()->rect()).width(), GridRow::cardMinimum);
    // Both edges are mapped to the window: the list's right edge may touch the pane's left edge
    // but not run under it.
    EXPECT_LE(list.mapTo(&window, QPoint(list.width(), 0)).x(), view->pane()->mapTo(&window, QPoint()).x());
    EXPECT_GE(window.findChild<SidebarView *>()->width(), SidebarView::narrowest);
}

TEST_F(InboxShown, TheSegmentsNarrowTheRowsAndKeepThePick)
{
    const auto view = shown();
    SegmentedPicker *filter = view->filter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->labels(), (QStringList{"All", "Messages", "Mail", "Phone"}));
    EXPECT_LE(filter->width(), 320);
    view->pick(dana);

    // Segment 3 is Phone, counting from All at 0 in the labels checked above.
    QTest::mouseClick(filter->segment(3), Qt::LeftButton);
    spin();
    EXPECT_EQ(view->page().only(), Source::calls);
    const QStringList calls = rowIDs(*view);
    // Without this, an empty list would pass the loop below without checking a single row.
    ASSERT_FALSE(calls.isEmpty());
    for (const QString &id : calls)
        EXPECT_TRUE(id.startsWith(QStringLiteral("calls:"))) << id.toStdString();
    EXPECT_EQ(calls.first(), missedCall) << "the unread missed call first";
    EXPECT_EQ(view->pane(), nullptr) << "the thread is hidden, and its pane with it";

    QTest::mouseClick(filter->segment(0), Qt::LeftButton);
    spin();
    ASSERT_NE(view->pane(), nullptr) << "All brings the pane back";
    EXPECT_EQ(view->pane()->item().id, dana);
}

TEST_F(InboxShown, TheArrowsMoveTheKeyboardsRowAndReturnOrSpacePicksIt)
{
    const auto view = shown();
    LongList &list = view->list();
    const QStringList ids = rowIDs(*view);
    // The keys below go down to the third row and back to the second, so fewer than three would
    // make the checks meaningless.
    ASSERT_GE(ids.size(), 3);
    // Focus arrives as if by the Tab key, which must give the list a current row at once, before
    // any arrow is pressed.
    list.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list.hasFocus());
    EXPECT_EQ(current(*view), ids.at(0)) << "the first row, past the space above it";
    key(*view, Qt::Key_Return);
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, ids.at(0));
    EXPECT_EQ(current(*view), ids.at(0)) << "the pick sets the rows again; the keyboard's row stays";

    // From index 0 two steps down reach 2 and one step up returns to 1, so the pane must follow to
    // the second item.
    key(*view, Qt::Key_Down);
    key(*view, Qt::Key_Down);
    key(*view, Qt::Key_Up);
    EXPECT_EQ(current(*view), ids.at(1));
    // Space on a row other than the picked one moves the pick, and Return on that same row then
    // clears it: both keys do what a click does.
    key(*view, Qt::Key_Space);
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, ids.at(1)) << "the pane moves to the keyboard's row";
    EXPECT_EQ(selected(*view), QStringList{ids.at(1)});
    key(*view, Qt::Key_Return);
    EXPECT_EQ(view->pane(), nullptr) << "the picked row again closes the pane";

    key(*view, Qt::Key_End);
    EXPECT_EQ(current(*view), ids.last()) << "the last row, not the space below it";
    key(*view, Qt::Key_Home);
    EXPECT_EQ(current(*view), ids.first());
}

TEST_F(InboxShown, AnArrivingThreadKeepsTheKeyboardsRowAndTheRowsInView)
{
    const auto view = shown();
    // Low enough that the demo rows do not fit, which the scroll bar check below makes sure of.
    view->resize(1200, 360);
    spin();
    LongList &list = view->list();
    list.setFocus(Qt::TabFocusReason);
    // End puts the keyboard's row at the bottom and scrolls there, so the new thread arrives above
    // everything in view.
    key(*view, Qt::Key_End);
    const QString last = current(*view);
    ASSERT_FALSE(last.isEmpty());
    ASSERT_GT(list.verticalScrollBar()->value(), 0) << "the list must scroll for this test";
    // Measured relative to the viewport, so it tells where the row stands on the screen and not in
    // the list.
    const int top = list.visualRect(list.rowModel().index(list.rowModel().find(last))).top();
    const int scrolled = list.verticalScrollBar()->value();

    // A new unread thread heads the list, above the rows in view.
    Item thread = ItemFactory::item(Source::messages, QStringLiteral("arrived"), QStringLiteral("Ines Ortega"));
    thread.snippet = QStringLiteral("Are you around?");
    // Unread and dated now, so it sorts ahead of every other row and pushes them all down by one.
    thread.unread = true;
    thread.modified = model->time().now();
    // The index is changed first and the revision bumped after it, so the refresh finds the thread
    // in place; spin() then lets the view follow.
    model->index().upsert(thread);
    model->bumpRevision();
    spin();
    // value(0) gives an empty string for an empty list, where at(0) would stop the program.
    ASSERT_EQ(rowIDs(*view).value(0), thread.id);
    EXPECT_EQ(current(*view), last);
    EXPECT_EQ(list.visualRect(list.rowModel().index(list.rowModel().find(last))).top(), top) << "the rows in view stay where they were";
    // The row added above makes the content taller, so the scroll value has to grow for the
    // visible rows to keep their place.
    EXPECT_GT(list.verticalScrollBar()->value(), scrolled);

    // Shows that the keyboard's row is still usable and not just remembered: Return picks the item
    // and not the row number it had before.
    key(*view, Qt::Key_Return);
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, last);
}

TEST_F(InboxShown, WithNoInboxAppConnectedTheListShowsTheConnectNoteAndNoSegments)
{
    const auto view = shown();
    // Notes is connected but is no Inbox app, so the page must act as if nothing were connected.
    ModelSeam::setEnabled(*model, {Source::notes});
    spin();
    EXPECT_EQ(view->filter(), nullptr);
    // Measured in the view's coordinates: with no segments the list starts at the very top edge.
    EXPECT_EQ(view->list().mapTo(view.get(), QPoint(0, 0)).y(), 0) << "the hidden segments take no room above the list";
    EXPECT_TRUE(rowIDs(*view).isEmpty());
    // The note is looked up inside the list, so it has to be a child of it, and it must be visible
    // as well as present.
    const auto *note = view->list().findChild<Quiet *>();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("Connect Messages, Mail or Phone and they show up here."));
}

TEST_F(InboxShown, TheChecksRequestOpensAndNoneClosesThePane)
{
    const auto view = shown();
    view->checkOpens(missedCall);
    spin();
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, missedCall);
    // No id means that nothing is to be open, which closes the pane without a click on the picked
    // row.
    view->checkOpens(std::nullopt);
    spin();
    EXPECT_EQ(view->pane(), nullptr);
}

TEST_F(InboxShown, AnIndexChangeRedrawsOnceAndSetsOnlyRowsThatChanged)
{
    const auto view = shown();
    // Each reset of the list's model is recorded, which separates a refresh that sets the rows
    // from one that finds them unchanged.
    QSignalSpy resets(&view->list().rowModel(), &QAbstractItemModel::modelReset);
    const int before = view->refreshes();
    const QString subtitle = view->subtitle();
    // Two bumps before the event loop runs have to be gathered into one refresh; the second check
    // shows that even this one leaves the rows alone.
    model->bumpRevision();
    model->bumpRevision();
    spin();
    EXPECT_EQ(view->refreshes(), before + 1);
    EXPECT_EQ(resets.count(), 0) << "the same rows are not set again";

    // Copied out of the index, so the item stays usable while the change below takes it off the
    // page.
    const Item thread = *model->items().item(dana);
    model->privacy().setPrivate(thread, true);
    spin();
    // Now the rows do differ, so they are set again, and just once, with the thread gone.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_FALSE(rowIDs(*view).contains(dana));
    EXPECT_NE(view->subtitle(), subtitle) << "its unread thread is counted no more";
}

TEST_F(InboxShown, TheWindowShowsTheInboxAndForgetsItsStateWhenLeft)
{
    MainWindow window(*model, [] {});
    window.show();
    const Driver driver(&window);
    model->navigation().setSelection(Pane{Pane::Kind::inbox});
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("Inbox")));
    auto *page = window.findChild<InboxView *>();
    ASSERT_NE(page, nullptr);
    // Sets both a segment and a pick, the two kinds of state that must be gone on return. The mail
    // belongs to the chosen segment, so its pane really opens.
    page->choose(Source::mail);
    page->pick(QStringLiteral("mail:demo-dates"));
    ASSERT_NE(page->pane(), nullptr);

    model->navigation().setSelection(Pane{Pane::Kind::stream});
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("Stream")));
    model->navigation().setSelection(Pane{Pane::Kind::inbox});
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("Inbox")));
    // Looked up again, because leaving the Inbox may have destroyed the earlier view and the old
    // pointer must not be used after that.
    page = window.findChild<InboxView *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->page().only(), std::nullopt);
    EXPECT_EQ(page->pane(), nullptr);
}
} // namespace QUILLORY_UNITY_ID
