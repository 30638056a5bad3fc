/*
 * Drives a real main window over a fixture model and checks the traffic both ways: changes to the
 * model show in the title, toolbar, page, sidebar and bars, while clicks, side mouse buttons and
 * splitter moves come back as model state. SetUp builds a fresh model and window for each test,
 * which then reaches the window's parts through root() or by type with part(). Apart from the
 * activation test, the tests turn no event loop themselves between a change and its check, so the
 * window has to follow at once. The window refers to the model, so TearDown deletes it while the
 * model still lives.
 */
#include "Model/Keys.h"
#include "Model/Navigation.h"
#include "Model/SideLayouts.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Main/BackForward.h"
#include "Views/Main/HideButton.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/PageArea.h"
#include "Views/Main/RefreshLine.h"
#include "Views/Main/RootView.h"
#include "Views/Rows/ListPage.h"
#include "Views/Rows/ProblemBar.h"
#include "Views/Search/SearchResultsView.h"
#include "Views/Sidebar/FolderPrompts.h"
#include "Views/Sidebar/SidebarView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

namespace {

class MainWindowTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        // Home, not the Connections page a start with no app connected opens on.
        model = make({QStringLiteral("--view"), QStringLiteral("home")});
        spin();
        // The window gets the model itself, not a copy, so the model has to outlive it. The
        // callback it also takes does nothing here.
        window = new MainWindow(*model, [] {});
    }
    void TearDown() override
    {
        // A test may have deleted the window already; the QPointer is then null and this delete
        // does nothing.
        delete window;
        // This object is shared by the whole process, so what one test leaves in it would carry
        // over into the next.
        QuickHide::shared().reset();
        ModelFixture::Test::TearDown();
    }

    // The first descendant of that type at any depth, or null when the window has none, so tests
    // assert on the result before using it.
    template <class T>
    T *part() const
    {
        return window->findChild<T *>();
    }

    // Whether the widget itself received the press.
    static bool press(QWidget *to, Qt::MouseButton button)
    {
        // An event filter on the application runs before one on the widget, so a press swallowed
        // there never gets here and seen stays false. Returning false lets the press go on to the
        // widget as usual.
        struct Seen : QObject {
            bool seen = false;
            bool eventFilter(QObject *, QEvent *event) override
            {
                seen = seen || event->type() == QEvent::MouseButtonPress;
                return false;
            }
        } seen;
        to->installEventFilter(&seen);
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), to->mapToGlobal(QPointF(5, 5)), button, button, Qt::NoModifier);
        // The event is delivered before this returns, so both it and the filter can live on the
        // stack.
        QApplication::sendEvent(to, &event);
        to->removeEventFilter(&seen);
        return seen.seen;
    }

    std::unique_ptr<AppModel> model;
    // Does not own the window, which is why TearDown deletes it, and turns null as soon as the
    // window is gone.
    QPointer<MainWindow> window;
};

TEST_F(MainWindowTest, TheWindowIsMainWithItsSizesAndHandsItsUndoManagerToTheModel)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("main"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillory"));
    EXPECT_EQ(window->minimumSize(), QSize(900, 580));
    EXPECT_EQ(window->size(), QSize(1200, 780));
    // Compared by address: the model must point at the window's own manager, not at an equal one.
    EXPECT_EQ(model->undo.data(), &window->undoManager());
    EXPECT_EQ(window->root()->searchField()->placeholderText(), QStringLiteral("Search everything"));
    EXPECT_EQ(window->root()->titleLabel()->text(), model->name(model->navigation().here()));
}

// Blanks only decide whether a search is on; they are not trimmed from the text. With Notes
// selected, " \t " leaves the Notes page up, while " tea" opens the results with its leading blank
// kept.
TEST_F(MainWindowTest, ASearchWithMoreThanBlanksShowsTheResultsForTheTextAsTyped)
{
    const Pane notes = Pane::app(Source::notes);
    const struct {
        const char *search;
        std::optional<Pane> selection;
        // The results page's text, or none for the pane's page.
        std::optional<QString> query;
        const char *title;
    } cases[] = {
        {"", std::nullopt, std::nullopt, "Home"},
        {" \t ", notes, std::nullopt, "Notes"},
        {" tea", notes, QStringLiteral(" tea"), "Search"},
        {"tea\t", std::nullopt, QStringLiteral("tea\t"), "Search"},
        {"", Pane{Pane::Kind::stream}, std::nullopt, "Stream"},
    };
    for (const auto &c : cases) {
        // One window serves all the rows, so each sets both values: the last row's empty search
        // has to end the "tea\t" before it, or Stream would stay behind the results.
        model->navigation().setSelection(c.selection);
        model->navigation().setSearch(QString::fromUtf8(c.search));
        QWidget *page = window->root()->pageArea()->page();
        // Null for a page of another type, which is what the rows without a query expect.
        auto *results = qobject_cast<SearchResultsView *>(page);
        EXPECT_EQ(results != nullptr, c.query.has_value()) << c.search;
        if (results) {
            EXPECT_EQ(*results->searchText(), *c.query);
        }
        EXPECT_EQ(window->root()->titleLabel()->text(), QString::fromUtf8(c.title)) << c.search;
    }
}

TEST_F(MainWindowTest, ThePageFollowsThePaneAndTheSearchAndLendsTheToolbarItsTitleAndItems)
{
    RootView &root = *window->root();
    const auto current = [&] { return root.pageArea()->page(); };
    EXPECT_EQ(root.titleLabel()->text(), QStringLiteral("Home"));
    // Counted on Home as the base: Notes must add two to it, and the search results must bring it
    // back to this number.
    const qsizetype windowItems = root.toolbar()->actions().size();

    model->navigation().setSelection(Pane::app(Source::notes));
    auto *notes = qobject_cast<AppListView *>(current());
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->source(), Source::notes);
    EXPECT_EQ(root.titleLabel()->text(), notes->title());
    EXPECT_EQ(root.subtitleLabel()->text(), notes->subtitle());
    EXPECT_EQ(root.toolbar()->actions().size(), windowItems + 2);
    EXPECT_TRUE(root.toolbar()->actions().contains(notes->toolbarActions().constLast())) << "the clean-up item";

    // The same pane keeps its page; a search replaces it and takes each new text.
    model->navigation().setSelection(Pane::app(Source::notes));
    // The same pointer, so choosing the same pane again did not rebuild the page. The next search
    // replaces it, and notes must not be used after that.
    EXPECT_EQ(current(), notes);
    model->navigation().setSearch(QStringLiteral(" tea"));
    auto *results = qobject_cast<SearchResultsView *>(current());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(*results->searchText(), QStringLiteral(" tea"));
    EXPECT_EQ(root.titleLabel()->text(), results->title());
    EXPECT_EQ(root.toolbar()->actions().size(), windowItems);
    // The typed text reaches the title as typed, never as markup.
    EXPECT_EQ(root.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(root.subtitleLabel()->textFormat(), Qt::PlainText);
    model->navigation().setSearch(QStringLiteral(" teas"));
    // Typing on goes into the page already there, so a new letter does not build a new page.
    EXPECT_EQ(current(), results);
    EXPECT_EQ(*results->searchText(), QStringLiteral(" teas"));

    // Blanks alone show the pane again.
    model->navigation().setSearch(QStringLiteral("  "));
    ASSERT_NE(qobject_cast<AppListView *>(current()), nullptr);
    model->navigation().setSelection(Pane{Pane::Kind::stream});
    EXPECT_EQ(qobject_cast<ListPage *>(current()), nullptr);
    EXPECT_EQ(root.titleLabel()->text(), QStringLiteral("Stream"));
    // The window is never shown in this test, so isVisible() would be false whatever the label's
    // state; isVisibleTo() asks whether it would show along with the window.
    EXPECT_FALSE(root.subtitleLabel()->isVisibleTo(window));
}

TEST_F(MainWindowTest, TheSidebarProblemBarAndFolderPromptsAreMounted)
{
    // A child of a hidden window never counts as visible, so the isVisible() checks below need the
    // window shown.
    window->show();
    EXPECT_NE(part<SidebarView>(), nullptr);
    auto *problem = part<ProblemBar>();
    ASSERT_NE(problem, nullptr);
    EXPECT_FALSE(problem->isVisible());
    model->setProblem(QStringLiteral("Mail could not be read."));
    EXPECT_TRUE(problem->isVisible());
    // The button has to clear the problem in the model, not just hide the bar.
    problem->okButton()->click();
    EXPECT_FALSE(model->problem());

    auto *prompts = part<FolderPrompts>();
    ASSERT_NE(prompts, nullptr);
    EXPECT_FALSE(prompts->isVisible());
    model->sidebar().setFolderPrompt(FolderPrompt{.section = SideSection::apps});
    EXPECT_TRUE(prompts->isVisible());
}

TEST_F(MainWindowTest, HistoryButtonsNameTheirPages)
{
    auto *history = part<BackForward>();
    ASSERT_NE(history, nullptr);
    // Starting on Home leaves nothing to go back to.
    EXPECT_FALSE(history->backButton()->isEnabled());
    EXPECT_EQ(history->backButton()->toolTip(), QStringLiteral("Back"));
    EXPECT_EQ(history->forwardButton()->toolTip(), QStringLiteral("Forward"));
    model->navigation().setSelection(Pane{Pane::Kind::home});
    model->navigation().setSelection(Pane{Pane::Kind::stream});
    EXPECT_TRUE(history->backButton()->isEnabled());
    EXPECT_EQ(history->backButton()->toolTip(), QStringLiteral("Back to Home"));
    // Home then Stream puts Home behind. Going back makes Home the selection and moves Stream to
    // the forward side, whose tip then takes its name.
    history->backButton()->click();
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::home});
    EXPECT_EQ(history->forwardButton()->toolTip(), QStringLiteral("Forward to Stream"));
}

TEST_F(MainWindowTest, TheHideButtonsHelpFollowsTheShortcut)
{
    auto *button = part<HideButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Quick hide: Ctrl+K. Press it again to come back."));
    // No shortcut at all, so the help drops both the keys and the sentence about pressing them
    // again; reset brings back Ctrl+K.
    model->keys().set(KeyAction::quickHide, std::nullopt);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Quick hide"));
    model->keys().reset(KeyAction::quickHide);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Quick hide: Ctrl+K. Press it again to come back."));
}

TEST_F(MainWindowTest, TheRefreshPillShowsTheNote)
{
    RefreshLine *pill = window->root()->refreshLine();
    EXPECT_EQ(pill->shownText(), QString());
    // The count picks the wording: 3 takes the plural, 1 the singular, and 0 says the reading is
    // done. With no note, the pill's text is empty.
    for (const auto &[reading, text] : QList<QPair<int, QString>>{{3, "Reading 3 apps"}, {1, "Reading 1 app"}, {0, "Up to date"}}) {
        ModelSeam::setRefreshNote(*model, RefreshNote{QUuid::createUuid(), reading, 0});
        EXPECT_EQ(pill->shownText(), text);
    }
    ModelSeam::setRefreshNote(*model, std::nullopt);
    EXPECT_EQ(pill->shownText(), QString());
}

TEST_F(MainWindowTest, SideButtonsStepThroughHistoryOverThisWindowOnly)
{
    window->show();
    model->navigation().setSelection(Pane{Pane::Kind::home});
    model->navigation().setSelection(Pane{Pane::Kind::stream});
    QWidget *inside = window->root()->searchField();
    QWidget other;
    other.show();

    // A window of its own with no parent: the press arrives there and the history stays on Stream.
    EXPECT_TRUE(press(&other, Qt::BackButton));
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::stream});
    EXPECT_TRUE(press(inside, Qt::MiddleButton));
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::stream});
    // False means that the press was taken before the field saw it, and the selection shows that
    // it became a step back instead.
    EXPECT_FALSE(press(inside, Qt::BackButton));
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::home});
    EXPECT_FALSE(press(inside, Qt::ForwardButton));
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::stream});

    // Gone with the window: a press elsewhere still reaches its widget and moves nothing.
    delete window;
    EXPECT_TRUE(press(&other, Qt::BackButton));
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::stream});
}

TEST_F(MainWindowTest, SearchFieldFollowsTheModelAndTakesFocusOnEveryFindRequest)
{
    QLineEdit *search = window->root()->searchField();
    model->navigation().setSearch(QStringLiteral("tea"));
    EXPECT_EQ(search->text(), QStringLiteral("tea"));
    window->show();
    // Focus belongs to the active window, so without this focusWidget() would not report the
    // field.
    QApplication::setActiveWindow(window);
    window->root()->titleLabel()->setFocus();
    for (int i = 0; i < 2; ++i) {
        // Takes the focus off the field each round, so the second request has to move it again and
        // cannot pass on the first one's result.
        window->setFocus();
        model->requestFind();
        EXPECT_EQ(QApplication::focusWidget(), search);
    }
}

TEST_F(MainWindowTest, CollapsingTheSidebarClearsSidebarShownAndTheModelReopensIt)
{
    window->show();
    QSplitter *split = window->root()->splitter();
    split->setSizes({0, 1200});
    // QSplitter sends this signal for a drag but not for setSizes(), so the test sends it to stand
    // for the user's move.
    emit split->splitterMoved(0, 1);
    EXPECT_FALSE(model->sidebar().sidebarShown());
    model->sidebar().setSidebarShown(true);
    // The sidebar was at width 0, so reopening has to find a usable width within its limits rather
    // than restore the last size.
    EXPECT_GE(split->sizes().value(0), SidebarView::narrowest);
    EXPECT_LE(split->sizes().value(0), SidebarView::widest);
    model->sidebar().setSidebarShown(false);
    EXPECT_EQ(split->sizes().value(0), 0);
}

TEST_F(MainWindowTest, ActivationTellsTheModelTheAppCameForward)
{
    QSignalSpy forward(&events, &SystemEvents::becameActive);
    window->show();
    QApplication::setActiveWindow(window);
    spin();
    // Activation may be reported more than once, so the check asks for at least one signal, not
    // exactly one.
    EXPECT_GE(forward.size(), 1);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
