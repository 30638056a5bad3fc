// The Stream in the demo run's own window, started the way the application starts, with the
// pictures of it closed, with a stack open and of the preview of a chat's photo.
#include "QuilloryApp/Support/ItemModels.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Checks/WindowFinder.h"
#include "Model/DemoState.h"
#include "Model/Navigation.h"
#include "Shell/QuilloryApp.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Files/FileStrip.h"
#include "Views/Main/MainWindow.h"
#include "Views/Parts/ReplyBox.h"
#include "Views/QuickLook/QuickLookPanel.h"
#include "Views/Rows/LongList.h"
#include "Views/Stream/StreamView.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

namespace {

const QDBusConnection noBus(QStringLiteral("quillory-stream-no-bus"));

// The application makes its own model, at the page tests' moment.
class StreamWindow : public PageFixture::Test {
protected:
    StreamWindow() : Test(PageFixture::newYork, PageFixture::Start::seeded) {}

    QuilloryApp::Started begin(const QStringList &arguments)
    {
        QuilloryApp::Started run =
            QuilloryApp::start(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + arguments), environment(), noBus);
        spin();
        return run;
    }

    static StreamView *stream(MainWindow &window) { return window.findChild<StreamView *>(); }

    static void save(QWidget &window, const QString &name) { Screenshot::save(window.grab().toImage(), name); }
};

} // namespace

TEST_F(StreamWindow, TheDemoStreamOpensAStackInPlaceAndForgetsItsPickWhenLeft)
{
    QuilloryApp::Started run = begin({QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("stream")});
    ASSERT_NE(run.app, nullptr);
    MainWindow *window = run.app->window();
    ASSERT_NE(window, nullptr);
    window->resize(1440, 900);
    spin();
    StreamView *page = stream(*window);
    ASSERT_NE(page, nullptr);
    // The sidebar's tree and the Stream's rows.
    ASSERT_GE(ItemModels::watch(*window), 2);
    ASSERT_NE(page->pane(), nullptr);
    EXPECT_EQ(page->pane()->item().id, QStringLiteral("notes:demo-shelf"));

    // "6 Pages documents", brought to the top as the checks do, opens where it stood.
    LongList &list = page->list();
    const RowListView::Spot first = list.find(QStringLiteral("run:0"));
    ASSERT_GE(first.row, 0);
    QString stack;
    for (const GridCell &cell : list.rows()[first.row].as<GridRow>()->cells) {
        if (cell.stack() && cell.stack()->label() == QStringLiteral("6 Pages documents"))
            stack = cell.id();
    }
    ASSERT_FALSE(stack.isEmpty());
    run.app->model().demoState().setDemoScroll(stack);
    spin();
    EXPECT_GT(list.verticalScrollBar()->value(), 0);
    save(*window, QStringLiteral("stream"));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, list.viewport()->mapTo(window, list.spotRect(list.find(stack)).center()));
    spin();
    EXPECT_EQ(page->blockIDs(), (QStringList{QStringLiteral("run:0"), stack, QStringLiteral("run:1")}));
    page->scrollTo(stack);
    spin();
    save(*window, QStringLiteral("stream-open"));
    auto *collapse = list.findChild<QToolButton *>(QStringLiteral("collapseButton"));
    ASSERT_NE(collapse, nullptr);
    collapse->click();
    spin();
    EXPECT_EQ(page->blockIDs(), QStringList{QStringLiteral("run:0")});

    // The checks open a chat: its bubbles, its photos and its reply box.
    DemoState &demo = run.app->model().demoState();
    demo.setDemoOpen(QStringLiteral("messages:demo-lena"));
    spin();
    ASSERT_NE(page->pane(), nullptr);
    EXPECT_EQ(page->pane()->item().id, QStringLiteral("messages:demo-lena"));
    EXPECT_NE(page->pane()->replyBox(), nullptr);
    auto *strip = page->pane()->findChild<FileStrip *>();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->files().size(), 5);

    // A look at its first photo opens the preview on it, a window of its own; none closes it.
    const QList<QUrl> photos = strip->lookSet();
    ASSERT_FALSE(photos.isEmpty());
    demo.setDemoLook(photos.first().toString());
    spin();
    ASSERT_TRUE(QuickLookPanel::exists());
    QuickLookPanel &panel = QuickLookPanel::shared();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.currentUrl(), photos.first());
    EXPECT_EQ(panel.windowTitle(), photos.first().fileName());
    EXPECT_NE(WindowFinder::number(&panel), WindowFinder::number(window));
    save(panel, QStringLiteral("quick-look"));
    demo.setDemoLook(std::nullopt);
    spin();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(strip->looking(), std::nullopt);

    // Away and back: the chip and the pick are the new page's own; the open stacks are the model's.
    page->choose(Source::notes);
    run.app->model().setOpenStacks({stack});
    Navigation &navigation = run.app->model().navigation();
    navigation.setSelection(Pane{Pane::Kind::today});
    spin();
    EXPECT_EQ(stream(*window), nullptr);
    navigation.setSelection(Pane{Pane::Kind::stream});
    spin();
    page = stream(*window);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->page().only(), std::nullopt);
    EXPECT_EQ(page->pane()->item().id, QStringLiteral("notes:demo-shelf")) << "a demo run opens on the shelf note again";
    EXPECT_TRUE(page->blockIDs().contains(stack)) << "the stack opened before is still open";
}

} // namespace QUILLORY_UNITY_ID
