#include "InputIdle.h"

#include "Clock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

// One way input can reach the application, and whether it is the user's own.
struct IdleInput {
    const char *name;
    std::function<void(QWindow &)> give;
    bool counted;
};

void postKey(QWindow &window)
{
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z")));
    QCoreApplication::processEvents();
}

void sendClick(QWindow &window)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
}

} // namespace

// Away from an X server the guard rests on what the application itself saw: only presses that
// came from the window system reset it, and before any it counts from the start of watching.
TEST(InputIdle, CountsOnlyTheUsersOwnPresses)
{
    const QList<IdleInput> inputs{
        {"a typed key", [](QWindow &w) { QTest::keyPress(&w, Qt::Key_Shift); }, true},
        {"a left click", [](QWindow &w) { QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(5, 5)); }, true},
        {"a right click", [](QWindow &w) { QTest::mouseClick(&w, Qt::RightButton, {}, QPoint(5, 5)); }, false},
        {"a key release", [](QWindow &w) { QTest::keyRelease(&w, Qt::Key_Shift); }, false},
        {"a key the application posted", postKey, false},
        {"a click the application sent", sendClick, false},
    };
    for (const IdleInput &input : inputs) {
        SCOPED_TRACE(input.name);
        VirtualClock clock(Date{1000});
        ScopedClock scoped(clock);
        QWindow window;
        window.resize(40, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        InputIdle idle;
        clock.advance(30);
        EXPECT_EQ(idle.since(), 30);
        input.give(window);
        clock.advance(4);
        EXPECT_EQ(idle.since(), input.counted ? 4 : 34);
    }
}

TEST(InputIdle, WithoutAnXServerSecondsFollowsTheApplicationsOwnInput)
{
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    VirtualClock clock(Date{1000});
    ScopedClock scoped(clock);
    InputIdle::follow();
    QWindow window;
    window.resize(40, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyPress(&window, Qt::Key_A);
    clock.advance(12);
    EXPECT_EQ(InputIdle::seconds(), 12);
    postKey(window);
    clock.advance(3);
    EXPECT_EQ(InputIdle::seconds(), 15);
}

} // namespace QUILLORY_UNITY_ID
