// A picture of the Inbox in the real program on an X server of the test's own: the demo's
// Inbox with the newest unread thread picked by a real click, open in the detail pane.
#include "QuilloryApp/Program/ProgramShot.h"
#include "QuilloryApp/Support/Screenshot.h"

namespace QUILLORY_UNITY_ID {

namespace {

using InboxShot = ProgramShot;

} // namespace

TEST_F(InboxShot, TheDemosInboxWithAThreadInItsPane)
{
    open(QStringLiteral("inbox"), 1400, 900);
    // The pane's place below is a place on the screen: the window stands at its top left.
    run(xdotool, {QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("0"), QStringLiteral("0")});
    QThread::msleep(drawTime / 2);
    // Where the pane opens, right of the page's column: bare until a row is picked.
    const QRect paneArea(1020, 100, 340, 500);
    shoot(QStringLiteral("inbox-list"));
    EXPECT_LE(Screenshot::colours(shot, 16, 3, paneArea), 2);

    // The first row: the demo's newest unread thread, under the segments at the column's top.
    // The pointer comes to rest before it clicks, as a hand's would.
    run(xdotool, {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("420"), QStringLiteral("140")});
    QThread::msleep(1000);
    run(xdotool, {QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(drawTime / 2);
    shoot(QStringLiteral("inbox"));
    EXPECT_GE(Screenshot::colours(shot, 16, 3, paneArea), 16) << "the click opened no pane";
}
} // namespace QUILLORY_UNITY_ID
