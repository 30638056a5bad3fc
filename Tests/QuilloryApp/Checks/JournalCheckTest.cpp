// The Journal check in process, on a demo model without a window.
#include "Checks/JournalCheck.h"
#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

class JournalCheckTest : public ModelFixture::Test {
protected:
    // The handlers set in the test refer to its local variables, so they are dropped before the
    // fixture's own teardown can run anything more.
    void TearDown() override
    {
        CheckOutput::setSink({});
        CheckEnd::setLeave({});
        ModelFixture::Test::TearDown();
    }
};

TEST_F(JournalCheckTest, PlainEntriesGoingToJournalFailOnlyTheWordsStepAndNoWindowMeansNoHold)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    // This has to be stored before the check starts. It sends plain entries to Journal, which
    // makes the "Words never pick Journal" step fail while the others still pass.
    ASSERT_TRUE(model->defaults().set(QStringLiteral("quickAdd.plain"), QStringLiteral("journal")));

    QStringList lines;
    std::optional<int> ended;
    CheckOutput::setSink([&](const QByteArray &line) { lines.append(QString::fromUtf8(line).chopped(1)); });
    CheckEnd::setLeave([&](int status) { ended = status; });
    model->tasks().start([&]() -> MainTask { return JournalCheck::run(*model); });
    // At most 80 turns of 0.5, so 40 on the fixture's clock. The loop stops as soon as the leave
    // handler fills in the status, and a check that never ends fails the assertion below instead
    // of hanging.
    for (int step = 0; step < 80 && !ended; ++step)
        pass(0.5);
    ASSERT_TRUE(ended.has_value()) << lines.join(u'\n').toStdString();

    const std::string all = lines.join(u'\n').toStdString();
    // One failed step is enough for status 1; the last line carries the count.
    EXPECT_EQ(*ended, 1) << all;
    EXPECT_EQ(lines.value(0), QStringLiteral("PASS Journal is in Goes to: Reminders, Calendar, Notes, Stickies, Reading List, Freeform, Journal"));
    EXPECT_EQ(lines.value(1), QStringLiteral("PASS Journal reads nothing: source nil"));
    EXPECT_EQ(lines.value(2), QStringLiteral("PASS Journal's icon: com.apple.journal"));
    EXPECT_EQ(lines.value(3), QStringLiteral("FAIL Words never pick Journal: Journal"));
    EXPECT_EQ(lines.value(4), QStringLiteral("PASS Picked, it goes to Journal: plan Journal"));
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS Demo add returns no id: id Optional(\"\")"))) << all;
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS The line says finish in Journal: flash Save it in Journal's window"))) << all;
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS The line clears: text ''"))) << all;
    // The model has no window here, so no HOLD line may appear.
    EXPECT_TRUE(lines.filter(QStringLiteral("HOLD")).isEmpty()) << all;
    // Eleven lines come before the summary, so a skipped step is noticed as well as a failed one.
    EXPECT_EQ(lines.size(), 12) << all;
    EXPECT_EQ(lines.last(), QStringLiteral("journal-check: 1 failed"));
    EXPECT_FALSE(model->bar().open());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
