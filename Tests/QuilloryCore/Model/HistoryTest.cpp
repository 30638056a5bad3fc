/*
 * Walks a History through visits and moves. visit adds to the back list, while goBack and
 * goForward take a place from one list and put the current one on the other; previous and next
 * only look.
 */
#include "Model/History.h"

#include <gtest/gtest.h>

#include <QString>

namespace QUILLORY_UNITY_ID {

using Places = QList<QString>;

TEST(HistoryTest, VisitRecordsOnceAndKeepsTheLimit)
{
    History<QString> history(60);
    history.visit("A");
    history.visit("A");
    EXPECT_EQ(history.back(), Places{"A"});

    History<QString> two(2);
    two.visit("A");
    two.visit("B");
    two.visit("C");
    // The limit of two pushes out the oldest place, so A goes when C arrives.
    EXPECT_EQ(two.back(), (Places{"B", "C"}));
    EXPECT_TRUE(two.forward().isEmpty());

    History<QString> none(0);
    none.visit("A");
    EXPECT_TRUE(none.back().isEmpty());
}

TEST(HistoryTest, GoingBackSkipsTheCurrentPlace)
{
    History<QString> history(60);
    history.visit("A");
    history.visit("C");
    const History<QString> before = history;
    EXPECT_EQ(history.previous("C"), "A");
    EXPECT_EQ(history.next("C"), std::nullopt);
    EXPECT_EQ(history, before);

    // C is both the current place and the last one on the back list, so it is passed over and A is
    // returned.
    EXPECT_EQ(history.goBack("C"), "A");
    EXPECT_TRUE(history.back().isEmpty());
    EXPECT_EQ(history.forward(), Places{"C"});
    EXPECT_EQ(history.next("A"), "C");

    // Forward again from the place we came to: back regains it.
    EXPECT_EQ(history.goForward("A"), "C");
    EXPECT_EQ(history.back(), Places{"A"});
    EXPECT_TRUE(history.forward().isEmpty());
}

TEST(HistoryTest, NowhereToGo)
{
    History<QString> history(60);
    EXPECT_EQ(history.goBack("A"), std::nullopt);
    history.visit("A");
    // Nothing is found, yet the entry for the current place is used up.
    EXPECT_EQ(history.goBack("A"), std::nullopt);
    EXPECT_TRUE(history.back().isEmpty());
    EXPECT_TRUE(history.forward().isEmpty());

    history.visit("A");
    history.visit("B");
    EXPECT_EQ(history.goBack("C"), "B");
    // The step back put C on the forward list; a new visit clears it.
    history.visit("B");
    EXPECT_TRUE(history.forward().isEmpty());
    EXPECT_EQ(history.goForward("D"), std::nullopt);
}
} // namespace QUILLORY_UNITY_ID
