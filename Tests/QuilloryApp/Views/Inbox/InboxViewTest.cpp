// The demo run's Inbox page: its dump, its pictures, and how the page follows clicks, the
// segments, the scenario checks' requests and the model's changes.
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/DemoState.h"
#include "Model/Navigation.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Inbox/Inbox.h"
#include "Views/Inbox/InboxDump.h"
#include "Views/Inbox/InboxView.h"
#include "Views/Main/MainWindow.h"
#include "Views/Parts/ItemList.h"
#include "Views/Parts/SegmentedPicker.h"
#include "Views/Rows/RowListModel.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

namespace {

const QString dana = QStringLiteral("messages:demo-dana");
const QString missedCall = QStringLiteral("calls:demo-1");

class InboxShown : public PageFixture::Test {
protected:
    std::unique_ptr<InboxView> shown()
    {
        auto view = std::make_unique<InboxView>(*model);
        view->resize(1200, 800);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        spin();
        return view;
    }

    // Clicks the row of that id as the pointer would; false when no row has it.
    static bool clickRow(InboxView &view, const QString &id)
    {
        ItemList &list = view.list();
        for (int row = 0; row < list.rowModel().rowCount(); ++row) {
            const ListRow &shown = list.rowModel().row(row);
            if (shown.item() && shown.item()->id == id) {
                list.scrollTo(list.rowModel().index(row));
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.rowModel().index(row)).center());
                spin();
                return true;
            }
        }
        return false;
    }

    static QStringList selected(const InboxView &view)
    {
        QStringList ids;
        for (int row = 0; row < view.list().rowModel().rowCount(); ++row) {
            if (const ItemRow *shown = view.list().rowModel().row(row).as<ItemRow>(); shown && shown->selected)
                ids.append(shown->item.id);
        }
        return ids;
    }

    static QStringList rowIDs(const InboxView &view)
    {
        QStringList ids;
        for (int row = 0; row < view.list().rowModel().rowCount(); ++row)
            ids.append(view.list().rowModel().row(row).item()->id);
        return ids;
    }
};

} // namespace

TEST_F(InboxShown, TheDemoInboxAsDumpedAndDrawnWithAThreadInItsPane)
{
    Inbox page(*model);
    page.pickOnly(dana);
    expectMatchesReference(dump(page, model->now()), QStringLiteral("inbox-page.json"));

    InboxView view(*model);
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

    ASSERT_TRUE(clickRow(*view, dana));
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, dana);
    EXPECT_EQ(view->pane()->width(), DetailPaneView::paneWidth);
    EXPECT_EQ(selected(*view), QStringList{dana}) << "the thread's row is lit, and no other";

    ASSERT_TRUE(clickRow(*view, missedCall));
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, missedCall);
    ASSERT_TRUE(clickRow(*view, missedCall));
    EXPECT_EQ(view->pane(), nullptr) << "the picked row again closes the pane";

    view->pick(dana);
    auto *close = view->pane()->findChild<QToolButton *>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    close->click();
    spin();
    EXPECT_EQ(view->pane(), nullptr);
    EXPECT_TRUE(model->demoState().demoOpened.isEmpty()) << "a row's click picks; it opens nothing";
}

TEST_F(InboxShown, TheSegmentsNarrowTheRowsAndKeepThePick)
{
    const auto view = shown();
    SegmentedPicker *filter = view->filter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->labels(), (QStringList{"All", "Messages", "Mail", "Phone"}));
    EXPECT_LE(filter->width(), 320);
    view->pick(dana);

    QTest::mouseClick(filter->segment(3), Qt::LeftButton);
    spin();
    EXPECT_EQ(view->page().only(), Source::calls);
    const QStringList calls = rowIDs(*view);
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

TEST_F(InboxShown, TheChecksRequestOpensAndNoneClosesThePane)
{
    const auto view = shown();
    model->demoState().setDemoOpen(missedCall);
    spin();
    ASSERT_NE(view->pane(), nullptr);
    EXPECT_EQ(view->pane()->item().id, missedCall);
    model->demoState().setDemoOpen(std::nullopt);
    spin();
    EXPECT_EQ(view->pane(), nullptr);
}

TEST_F(InboxShown, AnIndexChangeRedrawsOnceAndSetsOnlyRowsThatChanged)
{
    const auto view = shown();
    QSignalSpy resets(&view->list().rowModel(), &QAbstractItemModel::modelReset);
    const int before = view->refreshes();
    const QString subtitle = view->subtitle();
    model->setRevision(model->revision() + 1);
    model->setRevision(model->revision() + 1);
    spin();
    EXPECT_EQ(view->refreshes(), before + 1);
    EXPECT_EQ(resets.count(), 0) << "the same rows are not set again";

    const Item thread = *model->item(dana);
    model->setPrivate(thread, true);
    spin();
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
    page->choose(Source::mail);
    page->pick(QStringLiteral("mail:demo-dates"));
    ASSERT_NE(page->pane(), nullptr);

    model->navigation().setSelection(Pane{Pane::Kind::stream});
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("Stream")));
    model->navigation().setSelection(Pane{Pane::Kind::inbox});
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("Inbox")));
    page = window.findChild<InboxView *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->page().only(), std::nullopt);
    EXPECT_EQ(page->pane(), nullptr);
}
} // namespace QUILLORY_UNITY_ID
