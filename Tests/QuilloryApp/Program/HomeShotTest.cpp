// Pictures of Home in the real program on an X server of the test's own: the demo's Home, the
// grid after a real drag of one card onto another, Home being customized, and Home in a narrow
// window.
#include "QuilloryApp/Program/ProgramShot.h"

namespace QUILLORY_UNITY_ID {

namespace {

using HomeShot = ProgramShot;

} // namespace

TEST_F(HomeShot, TheDemosHome)
{
    open(QStringLiteral("home"), 1500, 960);
    shoot(QStringLiteral("home"));
    const QImage before = shot;

    // Today's header onto Mail's, in the 1500-wide window of the demo, the pointer moving on
    // the way as a hand would.
    run(xdotool, {QStringLiteral("mousemove"), QStringLiteral("420"), QStringLiteral("375"), QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step) {
        run(xdotool, {QStringLiteral("mousemove"), QString::number(420 + 31 * step), QString::number(375 + 7 * step)});
        QThread::msleep(100);
    }
    run(xdotool, {QStringLiteral("mousemove"), QStringLiteral("735"), QStringLiteral("442")});
    QThread::msleep(300);
    run(xdotool, {QStringLiteral("mouseup"), QStringLiteral("1")});
    QThread::msleep(drawTime / 4);
    shoot(QStringLiteral("home-dragged"));
    EXPECT_NE(shot, before) << "the grid did not change";

    run(xdotool, {QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1040"), QStringLiteral("960")});
    QThread::msleep(drawTime / 2);
    shoot(QStringLiteral("home-narrow"));
}

TEST_F(HomeShot, HomeBeingCustomized)
{
    open(QStringLiteral("homeedit"), 1500, 960);
    shoot(QStringLiteral("home-customize"));
}

} // namespace QUILLORY_UNITY_ID
