// Typing in the window's search field: the keys of a burst search once, after the typist pauses;
// Return and an emptied field act at once.
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/PageArea.h"
#include "Views/Main/RootView.h"
#include "Views/Search/SearchResultsView.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

namespace {

// Keeps a shown window with the focus in its search field, so that each case can start typing at
// once.
class SearchTyping : public PageFixture::Test {
protected:
    void SetUp() override
    {
        PageFixture::Test::SetUp();
        window = std::make_unique<MainWindow>(*model, [] {});
        window->show();
        // The window must be on screen before the field is given the focus and sent keys.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        field = window->root()->searchField();
        field->setFocus();
        spin();
    }

    // Null when the page area shows any other kind of page, so a null result means "not on the
    // search page". It asks the page area each time, because the page there changes as searches
    // start and end.
    SearchResultsView *results() const { return qobject_cast<SearchResultsView *>(window->root()->pageArea()->page()); }

    std::unique_ptr<MainWindow> window;
    // Points into the window and is good only as long as the window lives.
    QLineEdit *field = nullptr;
};

TEST_F(SearchTyping, KeysTypedFastSearchOnceAfterThePause)
{
    // Set up before the first key, so that a search started too early would be counted as well.
    QSignalSpy searches(&model->navigation(), &Navigation::searchChanged);
    QTest::keyClicks(field, QStringLiteral("kitchen"));
    spin();
    EXPECT_EQ(searches.size(), 0);
    EXPECT_EQ(results(), nullptr) << "no results while the keys come";
    // Half a pause must not be enough. The full pause that follows brings the wait to one and a
    // half, which is past the point where the search is due.
    pass(RootView::typingPause / 2);
    EXPECT_EQ(results(), nullptr);

    pass(RootView::typingPause);
    EXPECT_EQ(searches.size(), 1);
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(*results()->searchText(), QStringLiteral("kitchen"));
    EXPECT_EQ(window->root()->titleLabel()->text(), QStringLiteral("Search"));
    EXPECT_EQ(field->text(), QStringLiteral("kitchen"));

    // On the results page the next burst draws the page once, after its pause.
    SearchResultsView *page = results();
    // Watches the refresh that belongs to this very page. The counts below mean something only if
    // the page object stays the same, which is checked too.
    QSignalSpy drawn(page->findChild<PageRefresh *>(), &PageRefresh::ran);
    QTest::keyClicks(field, QStringLiteral(" tile"));
    spin();
    // The field already reads "kitchen tile", but the page must keep the old word until the typing
    // has settled.
    EXPECT_EQ(*page->searchText(), QStringLiteral("kitchen"));
    EXPECT_EQ(drawn.size(), 0);
    // By the end of this slightly longer wait both the new search and the redraw that follows from
    // it must have happened.
    pass(RootView::typingPause + 0.125);
    EXPECT_EQ(results(), page);
    EXPECT_EQ(*page->searchText(), QStringLiteral("kitchen tile"));
    EXPECT_EQ(drawn.size(), 1);
    // Two in all, one for each burst, though twelve keys were typed.
    EXPECT_EQ(searches.size(), 2);
}

TEST_F(SearchTyping, ReturnAndAnEmptiedFieldActAtOnce)
{
    QTest::keyClicks(field, QStringLiteral("kitchen"));
    // No pause is waited out between Return and the checks, so the search has to come from the key
    // itself.
    QTest::keyClick(field, Qt::Key_Return);
    spin();
    EXPECT_EQ(model->navigation().search(), QStringLiteral("kitchen"));
    ASSERT_NE(results(), nullptr);

    // Selecting everything first makes the field empty in a single step, instead of passing
    // through shorter words on the way.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    spin();
    EXPECT_EQ(model->navigation().search(), QString());
    EXPECT_EQ(results(), nullptr);
    EXPECT_EQ(window->root()->titleLabel()->text(), QStringLiteral("Home"));
    // Nothing was left waiting.
    pass(RootView::typingPause * 2);
    // A search still pending from the typing would have brought the results page back during this
    // wait.
    EXPECT_EQ(results(), nullptr);
}

TEST_F(SearchTyping, TheClearButtonShowsWithTextAndAClickLeavesTheSearchAtOnce)
{
    QToolButton *clear = field->findChild<QToolButton *>();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->accessibleName(), QStringLiteral("Clear"));
    EXPECT_FALSE(clear->isVisible()) << "nothing to clear";

    QTest::keyClicks(field, QStringLiteral("kitchen"));
    // The search is reached through the pause this time, without Return, so that the button is
    // tried on a search that began by itself.
    pass(RootView::typingPause * 2);
    ASSERT_NE(results(), nullptr);
    spin();
    ASSERT_TRUE(clear->isVisible());

    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    spin();
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(model->navigation().search(), QString());
    EXPECT_EQ(results(), nullptr);
    EXPECT_EQ(window->root()->titleLabel()->text(), QStringLiteral("Home"));
    EXPECT_FALSE(clear->isVisible());
}

// Two ways in which the model can change while typed keys are still waiting. In both, what the
// model was told must stand and the waiting "kit" must be dropped.
TEST_F(SearchTyping, APageOpenedDuringThePauseDropsTheTypingAndASearchSetMeanwhileWins)
{
    QTest::keyClicks(field, QStringLiteral("kit"));
    // Choosing a page leaves the search behind, so the field has to lose its "kit" as well, and
    // nothing may start once the pause is over.
    model->navigation().setSelection(Pane{Pane::Kind::stream});
    spin();
    pass(RootView::typingPause * 2);
    EXPECT_EQ(results(), nullptr);
    EXPECT_EQ(model->navigation().search(), QString());
    EXPECT_EQ(field->text(), QString());

    QTest::keyClicks(field, QStringLiteral("kit"));
    // The field must take over "tile" before the pause ends. If the waiting keys were kept, "kit"
    // would replace it after the wait below.
    model->navigation().setSearch(QStringLiteral("tile"));
    spin();
    EXPECT_EQ(field->text(), QStringLiteral("tile"));
    pass(RootView::typingPause * 2);
    EXPECT_EQ(model->navigation().search(), QStringLiteral("tile"));
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(*results()->searchText(), QStringLiteral("tile"));
}

} // namespace

} // namespace QUILLORY_UNITY_ID
