// The intent check in process, on a demo model whose agent log is already at its cap.
#include "AgentServer/AgentDesk.h"
#include "Checks/IntentCheck.h"
#include "Model/AppModel.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

class IntentCheckTest : public ModelFixture::Test {
protected:
    // The sink and the leave handler outlive a test, and the lambdas set below capture locals of
    // the test body that are gone by now. Both are cleared before the fixture comes down.
    void TearDown() override
    {
        CheckOutput::setSink({});
        CheckEnd::setLeave({});
        ModelFixture::Test::TearDown();
    }
};

TEST_F(IntentCheckTest, AFullLogStillShowsTheThreeNewLinesAndEveryStepPasses)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    AgentDesk &desk = *model->agents;
    // With the log at its cap, its size cannot show what the check adds: it may be logShown before
    // and after. The "3 new lines" step has to hold even so.
    for (int i = 0; i < AgentDesk::logShown; ++i)
        desk.record(QStringLiteral("Earlier agent"), QStringLiteral("search"), QStringLiteral("Searched ") + QString::number(i));
    ASSERT_EQ(desk.log().size(), AgentDesk::logShown);

    QStringList lines;
    std::optional<int> ended;
    // Each line comes with a trailing character, cut here so that whole lines can be compared
    // below.
    CheckOutput::setSink([&](const QByteArray &line) { lines.append(QString::fromUtf8(line).chopped(1)); });
    CheckEnd::setLeave([&](int status) { ended = status; });
    model->tasks().start([&]() -> MainTask { return IntentCheck::run(*model); });
    ASSERT_TRUE(until([&] { return ended.has_value(); }, 30000)) << lines.join(u'\n').toStdString();

    EXPECT_EQ(*ended, 0) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS  Logged as Siri and Shortcuts: 3 new lines"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS  Read-only app refuses adds: You haven't allowed adding to Reminders. You can allow it in "
                                              "Quillory \u25B8 Settings \u25B8 Agents.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS  Quick hide refuses search: Quillory isn't available right now.")));
    // The closing "ALL PASS" is one of the 13, so a step that is dropped or reports twice shows up
    // here even when everything passes.
    EXPECT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.last(), QStringLiteral("ALL PASS"));
    // What the check changed is put back.
    EXPECT_EQ(desk.reach(Source::reminders), Reach::write);
    // The check gets refusals for a read-only app and for quick hide, so access and hiding must be
    // back as they were before it ran.
    EXPECT_EQ(desk.reach(Source::calendar), Reach::write);
    EXPECT_TRUE(desk.siriOn());
    EXPECT_FALSE(model->hidden());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
