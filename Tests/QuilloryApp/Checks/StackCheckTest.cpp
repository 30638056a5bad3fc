// The stack check in the demo run's own window, with the last photo of the chat gone from disk.
#include "QuilloryApp/Support/ModelFixture.h"

#include "Checks/CheckEntries.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "Shell/QuilloryApp.h"

#include <QFile>

namespace QUILLORY_UNITY_ID {

namespace {

// Naming a connection does not open one. Nothing connects under this name, so the app is started
// with a bus that is not connected.
const QDBusConnection noBus(QStringLiteral("quillory-stack-check-no-bus"));

class StackCheckTest : public ModelFixture::Test {
protected:
    void TearDown() override
    {
        CheckOutput::setSink({});
        CheckEnd::setLeave({});
        ModelFixture::Test::TearDown();
    }
};

} // namespace

TEST_F(StackCheckTest, APhotoGoneFromDiskFailsOnlyTheFilesLine)
{
    QStringList lines;
    std::optional<int> ended;
    // Both handlers are in place before the app starts, since the app itself gets the hook that
    // launches the check.
    CheckOutput::setSink([&](const QByteArray &line) { lines.append(QString::fromUtf8(line).chopped(1)); });
    CheckEnd::setLeave([&](int status) { ended = status; });
    AppModel::Environment checked = environment();
    checked.startChecks = CheckEntries::start;
    QuilloryApp::Started started = QuilloryApp::start(
        LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo"), QStringLiteral("--stack-check")}), checked, noBus);
    ASSERT_NE(started.app, nullptr);
    spin();
    AppModel &model = started.app->model();
    // The demo files have to be done before the photo is taken away: QFile::remove fails on a file
    // that does not exist, and a later write could bring it back.
    run(model.demoFiles());
    const std::optional<Item> chat = model.index().item(QStringLiteral("messages:demo-lena"));
    ASSERT_TRUE(chat && !chat->files.isEmpty() && chat->files.last().path);
    ASSERT_TRUE(QFile::remove(*chat->files.last().path));

    // Up to 600 turns of 0.1, 60 in all, ending early once the status is in.
    for (int step = 0; step < 600 && !ended; ++step) {
        pass(0.1);
        spin();
    }
    const std::string output = lines.join(u'\n').toStdString();
    // An empty optional never equals 1, so this also catches a check that did not end.
    ASSERT_EQ(ended, 1) << output;
    EXPECT_TRUE(lines.contains(QStringLiteral("FAIL A chat's photos are its own files: 5 files, 4 on disk"))) << output;
    // One of five photos is gone, and drawing is counted over the four left, so this step passes
    // and the failure count stays at 1.
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS Quick Look draws each: 4 of 4"))) << output;
    EXPECT_EQ(lines.last(), QStringLiteral("FAIL stack check: 1 failed")) << output;
}

} // namespace QUILLORY_UNITY_ID
