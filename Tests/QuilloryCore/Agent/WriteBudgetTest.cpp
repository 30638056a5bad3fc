#include "Agent/WriteBudget.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(WriteBudget, AllowsTwentyAdditionsInAnyRollingHour)
{
    WriteBudget budget(20);
    const Date start{1000};
    for (int index = 0; index < 20; ++index)
        EXPECT_TRUE(budget.take(start.adding(index * 60))) << index;
    const Date full = start.adding(30 * 60);
    EXPECT_FALSE(budget.take(full));
    EXPECT_EQ(budget.used(full), 20);
    EXPECT_EQ(budget.stamps.size(), 20);

    // The oldest stamp exactly an hour old no longer counts.
    EXPECT_EQ(budget.used(start.adding(3600)), 19);
    EXPECT_EQ(budget.stamps.size(), 20); // used only looks
    EXPECT_FALSE(budget.take(start.adding(3599.5)));
    EXPECT_TRUE(budget.take(start.adding(3600)));
    EXPECT_EQ(budget.stamps.size(), 20);
    EXPECT_FALSE(budget.take(start.adding(3601)));
}

TEST(WriteBudget, ResetEmptiesAndStampsAheadOfNowStillCount)
{
    WriteBudget budget(2);
    EXPECT_TRUE(budget.take(Date{5000}));
    EXPECT_TRUE(budget.take(Date{5001}));
    EXPECT_FALSE(budget.take(Date{5002}));
    budget.reset();
    EXPECT_EQ(budget, WriteBudget(2));
    EXPECT_TRUE(budget.take(Date{5002}));

    // A clock set back: the later stamp is kept and counted, not dropped.
    EXPECT_TRUE(budget.take(Date{100}));
    EXPECT_FALSE(budget.take(Date{100}));
    EXPECT_EQ(budget.used(Date{100}), 2);
}
} // namespace QUILLORY_UNITY_ID
