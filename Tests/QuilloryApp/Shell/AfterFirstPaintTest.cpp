/*
 * Pins down when work handed to AfterFirstPaint runs: once, right after the window's first paint,
 * at a time limit if no paint comes, or at the next turn of the event loop when there is no
 * window. The work counts its own runs, and TestLoop turns the loop so that paints and timers can
 * arrive.
 */
#include "Shell/AfterFirstPaint.h"

#include "TestLoop.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Counts its paints.
class Canvas : public QWidget {
public:
    void paintEvent(QPaintEvent *) override { ++paints; }
    int paints = 0;
};

} // namespace

TEST(AfterFirstPaint, RunsOnceRightAfterTheFirstPaint)
{
    Canvas window;
    int runs = 0;
    int paintsSeen = -1;
    const AfterFirstPaint after(&window, [&] {
        ++runs;
        paintsSeen = window.paints;
    });
    window.resize(200, 100);
    window.show();
    EXPECT_EQ(runs, 0) << "showing is not painting";
    // Waiting only half the limit shows that the paint, not the limit, set the work off.
    ASSERT_TRUE(TestLoop::until([&] { return runs > 0; }, AfterFirstPaint::limitMs / 2));
    EXPECT_EQ(paintsSeen, 1);
    window.update();
    EXPECT_FALSE(TestLoop::until([&] { return runs > 1; }, 100));
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, AWindowNeverDrawnHoldsTheWorkBackOnlyUntilTheLimit)
{
    Canvas hidden;
    int runs = 0;
    const AfterFirstPaint after(&hidden, [&] { ++runs; }, 50);
    TestLoop::spin();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(TestLoop::until([&] { return runs == 1; }, 2000));
}

TEST(AfterFirstPaint, WithoutAWindowTheWorkRunsWhenTheLoopTurns)
{
    int runs = 0;
    const AfterFirstPaint after(nullptr, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    TestLoop::spin();
    EXPECT_EQ(runs, 1);
}
} // namespace QUILLORY_UNITY_ID
