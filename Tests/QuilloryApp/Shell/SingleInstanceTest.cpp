/*
 * Plays a second start and a running one against each other over a private bus. The asker gets
 * false while no one serves the name, true and one call of the show function while someone does,
 * and false again once that one is gone.
 */
#include "PrivateBus.h"
#include "Shell/SingleInstance.h"
#include "Support/TestLoop.h"

#include <gtest/gtest.h>

#include <future>

namespace QUILLORY_UNITY_ID {

namespace {

// The asking side blocks, as a second start does; the running side answers on this thread.
bool askFromAnotherThread(const QDBusConnection &bus)
{
    std::future<bool> asked = std::async(std::launch::async, [bus] { return SingleInstance::askRunning(bus); });
    // Polls without blocking, so that this thread keeps serving events. Going straight to get()
    // would stop the running side from answering the very request being waited for.
    TestLoop::until([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return asked.get();
}

TEST(SingleInstance, ASecondStartAsksTheRunningOneToShowMain)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << qPrintable(bus.problem);
    const QDBusConnection asker = bus.connect(QStringLiteral("second"));
    EXPECT_FALSE(askFromAnotherThread(asker));

    int shown = 0;
    {
        SingleInstance running(bus.connect(QStringLiteral("first")), [&] { ++shown; });
        ASSERT_TRUE(running.serving());
        // Only one may serve the name.
        SingleInstance other(bus.connect(QStringLiteral("third")), [] {});
        EXPECT_FALSE(other.serving());
        EXPECT_TRUE(askFromAnotherThread(asker));
        EXPECT_EQ(shown, 1);
    }
    EXPECT_FALSE(askFromAnotherThread(asker));
    EXPECT_EQ(shown, 1);
}

TEST(SingleInstance, WithoutABusNoOneServesOrAnswers)
{
    const QDBusConnection none(QStringLiteral("single-instance-no-bus"));
    SingleInstance running(none, [] {});
    EXPECT_FALSE(running.serving());
    EXPECT_FALSE(SingleInstance::askRunning(none));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
