#include "Checks/CheckEnd.h"
#include "Checks/CheckLauncher.h"
#include "Checks/CheckOutput.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

MainTask note(QStringList *log, QString name)
{
    log->append(name);
    co_return;
}

class CheckLauncherTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        CheckOutput::setSink([this](const QByteArray &line) { lines.append(QString::fromUtf8(line.chopped(1))); });
        CheckEnd::setLeave([this](int status) { ended = status; });
    }
    void TearDown() override
    {
        CheckOutput::setSink({});
        CheckEnd::setLeave({});
        ModelFixture::Test::TearDown();
    }

    // A demo model whose construction starts the checks through the launcher.
    std::unique_ptr<AppModel> launch(const QStringList &arguments, const CheckLauncher::Entries &entries)
    {
        AppModel::Environment checks = environment();
        checks.startChecks = [this, entries](AppModel &model) {
            CheckLauncher::start(model, entries, [this] { log.append(QStringLiteral("menus")); });
        };
        return std::make_unique<AppModel>(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + arguments), std::move(checks));
    }

    CheckLauncher::Entries noting(const QStringList &names)
    {
        CheckLauncher::Entries entries;
        for (const QString &name : names)
            entries.insert(name, [this, name](AppModel &) { return note(&log, name); });
        return entries;
    }

    QStringList log;
    QStringList lines;
    std::optional<int> ended;
};

TEST_F(CheckLauncherTest, DemoChecksStartInTheirOrderWithTheMenusAfterTheFreeformCheck)
{
    const auto model = launch({QStringLiteral("--demo"), QStringLiteral("--journal-check"), QStringLiteral("--keys-check"),
                               QStringLiteral("--freeform-check"), QStringLiteral("--plan-check")},
                              noting({QStringLiteral("journalCheck"), QStringLiteral("keysCheck"), QStringLiteral("freeformCheck"),
                                      QStringLiteral("planCheck")}));
    // The menus start during construction; the checks are tasks that run afterwards.
    EXPECT_EQ(log, QStringList{QStringLiteral("menus")});
    spin();
    EXPECT_EQ(log, (QStringList{QStringLiteral("menus"), QStringLiteral("planCheck"), QStringLiteral("freeformCheck"),
                                QStringLiteral("keysCheck"), QStringLiteral("journalCheck")}));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(ended);
}

TEST_F(CheckLauncherTest, ACheckWithoutDemoStartsNothingButTheMenus)
{
    const auto model = launch({QStringLiteral("--plan-check")}, noting({QStringLiteral("planCheck")}));
    spin();
    EXPECT_EQ(log, QStringList{QStringLiteral("menus")});
}

TEST_F(CheckLauncherTest, ACheckThatIsNotBuiltFailsInsteadOfPassingSilently)
{
    const auto model = launch({QStringLiteral("--demo"), QStringLiteral("--intent-check"), QStringLiteral("--plan-check")},
                              noting({QStringLiteral("planCheck")}));
    spin();
    EXPECT_EQ(lines, QStringList{QStringLiteral("FAIL --intent-check is not built")});
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(log.contains(QStringLiteral("planCheck")));
}

TEST(CheckLauncherRefusalTest, ADemoCheckWithoutDemoIsRefusedBeforeAnyWindow)
{
    struct Case {
        QStringList arguments;
        std::optional<QString> refusal;
    };
    const QList<Case> cases{
        {{QStringLiteral("--plan-check")}, QStringLiteral("FAIL --plan-check runs only with --demo")},
        {{QStringLiteral("--journal-check"), QStringLiteral("--intent-check")}, QStringLiteral("FAIL --intent-check runs only with --demo")},
        {{QStringLiteral("--demo"), QStringLiteral("--plan-check")}, std::nullopt},
        {{QStringLiteral("--freeform-live"), QStringLiteral("Board")}, std::nullopt},
        {{QStringLiteral("--first-run-check"), QStringLiteral("/tmp/x")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case &test : cases)
        EXPECT_EQ(CheckLauncher::refusal(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + test.arguments)), test.refusal)
            << test.arguments.join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace QUILLORY_UNITY_ID
