/*
 * Checks how the demo switches --scroll, --size and --live arrange a window that is already
 * showing. A round builds a fresh window, makes a model from the arguments, runs the staging step
 * as one of the model's tasks and lets time pass until it has taken effect. build() has to come
 * before stage(), since the step is given the options and no window and must find one by itself.
 */
#include "QuilloryApp/Support/ModelFixture.h"
#include "Shell/MainStage.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace QUILLORY_UNITY_ID {

namespace {

class Staging : public ModelFixture::Test {
protected:
    // A titled window with three scroll areas: 600, 900 and 900 points of content.
    void build()
    {
        // These point into the old window, which the next line deletes together with its children.
        areas.clear();
        window = std::make_unique<QWidget>();
        window->resize(800, 400);
        auto *row = new QHBoxLayout(window.get());
        for (int height : {600, 900, 900}) {
            auto *area = new QScrollArea(window.get());
            auto *content = new QWidget;
            content->setFixedSize(100, height);
            area->setWidget(content);
            row->addWidget(area);
            areas.append(area);
        }
        window->show();
    }

    void stage(const QStringList &arguments)
    {
        model = make(arguments);
        spin();
        model->tasks().start([this] { return MainStage::stageDemoWindow(model->options()); });
        pass(1.2);
    }

    std::unique_ptr<AppModel> model;
    std::unique_ptr<QWidget> window;
    QList<QScrollArea *> areas;
};

TEST_F(Staging, ScrollersWalkDepthFirst)
{
    build();
    const QList<QAbstractScrollArea *> found = MainStage::scrollers(window.get());
    ASSERT_EQ(found.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(found[i], areas[i]);
}

TEST_F(Staging, TheLargestOverflowScrollsTiesToTheFirst)
{
    // "end" and 1 both mean the bottom. The expected value is rounded to the nearest step: an
    // overflow of 501 at 0.5 gives 250.5 + 0.5 = 251.
    for (const auto &[word, fraction] : QList<QPair<QString, double>>{{"end", 1}, {"1", 1}, {"0.5", 0.5}, {"0", 0}}) {
        build();
        stage({QStringLiteral("--demo"), QStringLiteral("--scroll"), word});
        // areas[1] and areas[2] have equally high content and so the same overflow; the earlier
        // one must move and the other two stay at 0.
        const int overflow = areas[1]->verticalScrollBar()->maximum();
        ASSERT_GT(overflow, 0);
        EXPECT_EQ(areas[1]->verticalScrollBar()->value(), int(fraction * overflow + 0.5)) << qPrintable(word);
        EXPECT_EQ(areas[0]->verticalScrollBar()->value(), 0);
        EXPECT_EQ(areas[2]->verticalScrollBar()->value(), 0);
    }
}

TEST_F(Staging, SizeMovesTheWindowAndLeavesItDeafUnlessLive)
{
    build();
    // Staging is expected to set x to 40 and keep the top edge, so the top is read before it runs.
    const int top = window->geometry().top();
    stage({QStringLiteral("--demo"), QStringLiteral("--size"), QStringLiteral("1000x700")});
    EXPECT_EQ(window->geometry(), QRect(40, top, 1000, 700));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTransparentForInput));
    // Changing a widget's window flags can hide it, so it must be seen to be showing afterwards.
    EXPECT_TRUE(window->isVisible());

    build();
    stage({QStringLiteral("--demo"), QStringLiteral("--size"), QStringLiteral("1000x700"), QStringLiteral("--live")});
    EXPECT_EQ(window->size(), QSize(1000, 700));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowTransparentForInput));
}

TEST_F(Staging, NothingOutsideDemo)
{
    build();
    const QRect before = window->geometry();
    stage({QStringLiteral("--size"), QStringLiteral("1000x700"), QStringLiteral("--scroll"), QStringLiteral("end")});
    EXPECT_EQ(window->geometry(), before);
    EXPECT_EQ(areas[1]->verticalScrollBar()->value(), 0);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
