#include "InputIdle.h"

#include "Clock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

std::unique_ptr<QEvent> idleKey(QEvent::Type type)
{
    return std::make_unique<QKeyEvent>(type, Qt::Key_Shift, Qt::NoModifier);
}

std::unique_ptr<QEvent> idleClick(Qt::MouseButton button)
{
    return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
}

// Hands the event to the application as the window system does, or as the application's own
// code does; either way the application's event filters see it.
void deliver(QEvent &event, bool fromWindowSystem)
{
    if (fromWindowSystem)
        QSpontaneKeyEvent::setSpontaneous(&event);
    QObject target;
    QCoreApplication::instance()->notify(&target, &event);
}

struct IdleInput {
    const char *name;
    std::function<std::unique_ptr<QEvent>()> make;
    bool fromWindowSystem;
    bool counted;
};

} // namespace

// Away from an X server the guard rests on what the application itself saw: only key and
// left-button presses that came from the window system reset it, and before any it counts from
// the start of watching.
TEST(InputIdle, CountsOnlyTheUsersOwnPresses)
{
    const QList<IdleInput> inputs{
        {"a typed key", [] { return idleKey(QEvent::KeyPress); }, true, true},
        {"a left click", [] { return idleClick(Qt::LeftButton); }, true, true},
        {"a right click", [] { return idleClick(Qt::RightButton); }, true, false},
        {"a key release", [] { return idleKey(QEvent::KeyRelease); }, true, false},
        {"a key the application sent", [] { return idleKey(QEvent::KeyPress); }, false, false},
        {"a click the application sent", [] { return idleClick(Qt::LeftButton); }, false, false},
    };
    for (const IdleInput &input : inputs) {
        SCOPED_TRACE(input.name);
        VirtualClock clock(Date{1000});
        ScopedClock scoped(clock);
        InputIdle idle;
        clock.advance(30);
        EXPECT_EQ(idle.since(), 30);
        const std::unique_ptr<QEvent> event = input.make();
        deliver(*event, input.fromWindowSystem);
        clock.advance(4);
        EXPECT_EQ(idle.since(), input.counted ? 4 : 34);
    }
}

TEST(InputIdle, WithoutAnXServerSecondsFollowsTheApplicationsOwnInput)
{
    VirtualClock clock(Date{1000});
    ScopedClock scoped(clock);
    InputIdle::follow();
    clock.advance(20);
    EXPECT_EQ(InputIdle::seconds(), 20);
    deliver(*idleKey(QEvent::KeyPress), true);
    clock.advance(12);
    EXPECT_EQ(InputIdle::seconds(), 12);
    deliver(*idleKey(QEvent::KeyPress), false);
    clock.advance(3);
    EXPECT_EQ(InputIdle::seconds(), 15);
}

} // namespace QUILLORY_UNITY_ID
