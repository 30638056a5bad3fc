// A page that moves the window elsewhere from one of its own clicks and menus, in a shown window
// with the pointer going through the window system as a user's does: the page left lives until
// that event is over, then goes.
#include "Model/Navigation.h"
#include "QuilloryApp/Support/PageFixture.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/PageArea.h"
#include "Views/Parts/Page.h"
#include "Views/Rows/ListPage.h"
#include "Views/Rows/LongList.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

bool isSam(const ListRow &row)
{
    return row.as<PersonRow>() && row.as<PersonRow>()->person.id == QLatin1String("contacts:demo-sam");
}

class PageLifetime : public PageFixture::Test {
protected:
    void SetUp() override
    {
        PageFixture::Test::SetUp();
        window = std::make_unique<MainWindow>(*model, [] {});
        window->resize(1300, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        PageFixture::Test::TearDown();
    }

    Page *page() const { return window->findChild<PageArea *>()->page(); }

    bool showing(const QString &title) const { return Driver(window.get()).waitForPage(title); }

    // The first row of the shown list page that the test picks, scrolled into view; -1 when none.
    int row(const std::function<bool(const ListRow &)> &wanted) const
    {
        auto *shown = dynamic_cast<ListPage *>(page());
        if (!shown)
            return -1;
        const QList<ListRow> &rows = shown->list().rows();
        for (int i = 0; i < rows.size(); ++i) {
            if (wanted(rows.at(i))) {
                shown->list().scrollTo(shown->list().model()->index(i, 0));
                TestLoop::spin();
                return i;
            }
        }
        return -1;
    }

    // A click of that button on the middle of a row of the shown list page, through the window.
    void clickRow(int at, Qt::MouseButton button)
    {
        LongList &list = dynamic_cast<ListPage *>(page())->list();
        const QPoint middle = list.visualRect(list.model()->index(at, 0)).center();
        QTest::mouseClick(window->windowHandle(), button, {}, list.viewport()->mapTo(window.get(), middle));
    }

    // Clicks the entry of that text in the menu open now, through the menu's own window.
    static bool choose(const QString &text)
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction *action : menu->actions()) {
            if (action->text() == text && action->isEnabled()) {
                QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return true;
            }
        }
        return false;
    }

    // The page that was left has gone once the event loop came round.
    static bool gone(const QPointer<Page> &left) { return TestLoop::until([&] { return left.isNull(); }); }

    std::unique_ptr<MainWindow> window;
};

TEST_F(PageLifetime, ClickingAPersonOnPeopleOpensTheirPage)
{
    model->navigation().setSelection(Pane{Pane::Kind::people});
    ASSERT_TRUE(showing(QStringLiteral("People")));
    const QPointer<Page> people = page();
    const int sam = row(isSam);
    ASSERT_GE(sam, 0);
    clickRow(sam, Qt::LeftButton);
    EXPECT_TRUE(showing(QStringLiteral("Sam Rivera")));
    EXPECT_TRUE(gone(people));
}

TEST_F(PageLifetime, ClickingAnActivityLineOfSeveralPhotosOpensSaves)
{
    model->navigation().setSelection(Pane{Pane::Kind::today});
    ASSERT_TRUE(showing(QStringLiteral("Today")));
    const QPointer<Page> today = page();
    const int photos = row([](const ListRow &row) { return row.as<ItemRow>() && row.as<ItemRow>()->item.title == QLatin1String("2 photos"); });
    ASSERT_GE(photos, 0);
    clickRow(photos, Qt::LeftButton);
    EXPECT_TRUE(showing(QStringLiteral("Saves")));
    EXPECT_TRUE(gone(today));
}

TEST_F(PageLifetime, ARowMenuThatShowsAPersonOpensTheirPage)
{
    model->navigation().setSearch(QStringLiteral("Sam Rivera"));
    int sam = -1;
    ASSERT_TRUE(TestLoop::until([&] { return (sam = row(isSam)) >= 0; }));
    const QPointer<Page> results = page();
    clickRow(sam, Qt::RightButton);
    ASSERT_TRUE(TestLoop::until([] { return QApplication::activePopupWidget() != nullptr; }));
    ASSERT_TRUE(choose(QStringLiteral("Show Sam Rivera in Quillory")));
    EXPECT_TRUE(showing(QStringLiteral("Sam Rivera")));
    EXPECT_TRUE(gone(results));
}

TEST_F(PageLifetime, GatheringAProjectsNotesFromItsMoreMenuOpensThePlan)
{
    model->navigation().setSelection(Pane::project(QStringLiteral("project:demo-kitchen")));
    ASSERT_TRUE(showing(QStringLiteral("Kitchen")));
    const QPointer<Page> kitchen = page();
    QToolButton *more = window->findChild<QToolButton *>(QStringLiteral("more"));
    ASSERT_NE(more, nullptr);
    // The button's menu runs a loop of its own until an entry is chosen.
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        TestLoop::until([] { return QApplication::activePopupWidget() != nullptr; });
        chosen = choose(QStringLiteral("Gather its notes into one folder\u2026"));
        if (!chosen)
            QApplication::activePopupWidget()->close();
    });
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, more->mapTo(window.get(), more->rect().center()));
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(TestLoop::until([&] { return page() != kitchen.data(); }));
    EXPECT_TRUE(gone(kitchen));
}

} // namespace

} // namespace QUILLORY_UNITY_ID
