/*
 * Runs each sample text through Asking::isQuestion twice, once with the flag false and once with
 * it true, and compares both answers with the table. The flag can widen what counts: a short
 * follow-up such as "thanks" passes only with it set. A second test pins the sizes of the word
 * lists, so an entry added or lost shows up there even if no sample uses it.
 */
#include "Model/Asking.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(AskingTest, IsQuestion)
{
    const struct {
        QString text;
        bool outside;
        bool inside;
    } cases[] = {
        {"", false, false},
        {"  \n\t ", false, false},
        {"Buy milk", false, false},
        {"Buy milk?", true, true},
        {"What's on tomorrow", true, true},
        {"What\u2019s on tomorrow", true, true},
        {"Is the dentist on Friday", true, true},
        {"Do I have anything on Friday", true, true},
        {"Do laundry", false, false},
        {"Have we got milk", true, true},
        {"have lunch with a friend", false, false},
        {"Show me the plan", true, true},
        {"summarise today", true, true},
        {"show the plan", false, false},
        {"any news", true, true},
        {"thanks", false, true},
        {"and tomorrow", false, true},
        {"Really?!", false, false},
        {"Call mom. what", false, false},
        {"...what now", true, true},
        {"明日の予定はありますか。", true, true},
        {"会議っけ", true, true},
        {"予定を教えてください", true, true},
        {"それは何時", false, true},
        {"牛乳を買う", false, false},
        {"予定は？", true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Asking::isQuestion(c.text, false), c.outside) << c.text.toStdString();
        EXPECT_EQ(Asking::isQuestion(c.text, true), c.inside) << c.text.toStdString();
    }
}

TEST(AskingTest, WordListsHaveTheirSizes)
{
    EXPECT_EQ(Asking::wh().size(), 14);
    EXPECT_EQ(Asking::helpers().size(), 20);
    EXPECT_EQ(Asking::subjectHelpers().size(), 4);
    EXPECT_EQ(Asking::subjects().size(), 16);
    EXPECT_EQ(Asking::followUps().size(), 22);
    EXPECT_EQ(Asking::openers().size(), 7);
}
} // namespace QUILLORY_UNITY_ID
