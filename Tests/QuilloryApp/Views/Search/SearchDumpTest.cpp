// The search page of the demo run for a word typed into the window, against its reference.
#include "Model/Navigation.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Views/Main/MainWindow.h"
#include "Views/Main/RootView.h"
#include "Views/Search/SearchResultsPage.h"
#include "Views/Search/SearchResultsPageDump.h"
#include "Views/Search/SearchResultsView.h"

#include <QLineEdit>

namespace QUILLORY_UNITY_ID {

namespace {

using SearchDump = PageFixture::Test;

// Builds the page straight from the model's items and sources, with no widget between, so the dump
// shows what the page works out and not what a view has drawn.
SearchResultsPage searchPage(const AppModel &model, const QString &query)
{
    return SearchResultsPage(model.items(), model.sources(), query);
}

TEST_F(SearchDump, ATypedWordShowsItsMatchesByApp)
{
    MainWindow window(*model, [] {});
    window.show();
    const Driver driver(&window);
    ASSERT_TRUE(Driver::type(window.root()->searchField(), QStringLiteral("kitchen")));
    // The search waits for the typist's pause.
    pass(RootView::typingPause);
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("Search")));
    // The next dump uses whatever word the navigation holds, so a search that went missing on its
    // way from the field shows up here first.
    EXPECT_EQ(model->navigation().search(), QStringLiteral("kitchen"));
    expectMatchesReference(dump(searchPage(*model, model->navigation().search())), QStringLiteral("search-kitchen.json"));
    auto *page = window.findChild<SearchResultsView *>();
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(page, nullptr);
    expectMatchesReference(AccessibleTree::dump(*page), QStringLiteral("search-kitchen.a11y.json"));
}

TEST_F(SearchDump, AWordNothingHasSaysSo)
{
    // No window and no typing here: the word goes to the page directly, so there is no pause to
    // wait for.
    expectMatchesReference(dump(searchPage(*model, QStringLiteral("zzyzx"))), QStringLiteral("search-nothing.json"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
