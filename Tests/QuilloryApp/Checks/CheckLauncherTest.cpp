/*
 * Tests how command-line switches become started checks, and which launches are refused from their
 * arguments alone. The fixture builds an AppModel whose startChecks hook calls
 * CheckLauncher::start with stub entries. Each stub and the menus callback append a name to one
 * shared log, so the order of the log is the order of the launch. Output lines and the exit status
 * are caught through global hooks, which SetUp sets and TearDown clears. Checks run as tasks, so a
 * test has to spin before it looks for their names. The refusal test needs no model and compares
 * the returned line and status.
 */
#include "Checks/CheckLauncher.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The name is taken by value so that the coroutine frame holds its own copy when the body runs
// after the caller has returned. The log is only a pointer and must outlive the task.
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
        // Each line arrives with one trailing byte that the expected texts leave out, hence
        // chopped(1).
        CheckOutput::setSink([this](const QByteArray &line) { lines.append(QString::fromUtf8(line.chopped(1))); });
        CheckEnd::setLeave([this](int status) { ended = status; });
    }
    void TearDown() override
    {
        // Both hooks captured this fixture, so they are cleared before it is destroyed.
        CheckOutput::setSink({});
        CheckEnd::setLeave({});
        ModelFixture::Test::TearDown();
    }

    // A demo model whose construction starts the checks through the launcher.
    std::unique_ptr<AppModel> launch(const QStringList &arguments, const CheckLauncher::Entries &entries)
    {
        AppModel::Environment checks = environment();
        // The entries are captured by copy, so the hook keeps its own map and does not depend on
        // the caller's temporary.
        checks.startChecks = [this, entries](AppModel &model) {
            CheckLauncher::start(model, entries, [this] { log.append(QStringLiteral("menus")); });
        };
        // The program name is put in front because parse takes the whole argument list, with the
        // switches after it.
        return std::make_unique<AppModel>(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + arguments), std::move(checks));
    }

    CheckLauncher::Entries noting(const QStringList &names)
    {
        CheckLauncher::Entries entries;
        // Building an entry runs nothing: the lambda makes its task, and the name reaches the log,
        // only when the launcher calls the entry and the task runs.
        for (const QString &name : names)
            entries.insert(name, [this, name](AppModel &) { return note(&log, name); });
        return entries;
    }

    QStringList log;
    QStringList lines;
    // Empty means that no check asked to end the run, which is not the same as ending with status
    // 0.
    std::optional<int> ended;
};

TEST_F(CheckLauncherTest, DemoChecksStartInTheirOrderWithTheMenusAfterTheFreeformCheck)
{
    // The switches stand in exactly the reverse of the order expected below, so a launcher that
    // followed the command line would fail here.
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
    // The entry for planCheck exists, so only the absence of --demo can keep it out of the log.
    const auto model = launch({QStringLiteral("--plan-check")}, noting({QStringLiteral("planCheck")}));
    spin();
    EXPECT_EQ(log, QStringList{QStringLiteral("menus")});
}

TEST_F(CheckLauncherTest, ACheckThatIsNotBuiltFailsInsteadOfPassingSilently)
{
    // The map has no entry for --intent-check. That one gap ends the run with status 1 and also
    // holds back planCheck, which does have an entry.
    const auto model = launch({QStringLiteral("--demo"), QStringLiteral("--intent-check"), QStringLiteral("--plan-check")},
                              noting({QStringLiteral("planCheck")}));
    spin();
    EXPECT_EQ(lines, QStringList{QStringLiteral("FAIL --intent-check is not built")});
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(log.contains(QStringLiteral("planCheck")));
}

TEST(CheckLauncherRefusalTest, ADemoCheckWithoutDemoIsRefusedBeforeAnyWindow)
{
    using Refusal = CheckLauncher::Refusal;
    struct Case {
        QStringList arguments;
        std::optional<Refusal> refusal;
    };
    const QString cloudReason = QStringLiteral(" runs only with --demo, so a check never sends or erases the real copy in iCloud.");
    // Order matters in two rows. With --journal-check before --intent-check, the refusal names
    // --intent-check, so the first switch typed does not decide. With --cloud-check and
    // --plan-check together, the plan check's line and status 1 win over the cloud refusal's
    // status 2.
    const QList<Case> cases{
        {{QStringLiteral("--plan-check")}, Refusal{QStringLiteral("FAIL --plan-check runs only with --demo"), 1}},
        {{QStringLiteral("--journal-check"), QStringLiteral("--intent-check")},
         Refusal{QStringLiteral("FAIL --intent-check runs only with --demo"), 1}},
        {{QStringLiteral("--cloud-check")}, Refusal{QStringLiteral("cloud-check: REFUSED: --cloud-check") + cloudReason, 2}},
        {{QStringLiteral("--cloud-erase"), QStringLiteral("--sync"), QStringLiteral("off")},
         Refusal{QStringLiteral("cloud-check: REFUSED: --cloud-erase") + cloudReason, 2}},
        {{QStringLiteral("--cloud-check"), QStringLiteral("--plan-check")}, Refusal{QStringLiteral("FAIL --plan-check runs only with --demo"), 1}},
        {{QStringLiteral("--demo"), QStringLiteral("--plan-check")}, std::nullopt},
        {{QStringLiteral("--demo"), QStringLiteral("--cloud-check"), QStringLiteral("--cloud-erase")}, std::nullopt},
        {{QStringLiteral("--freeform-live"), QStringLiteral("Board")}, std::nullopt},
        {{QStringLiteral("--first-run-check"), QStringLiteral("/tmp/x")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case &test : cases) {
        const std::optional<Refusal> refusal =
            CheckLauncher::refusal(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + test.arguments));
        const QString what = test.arguments.join(QLatin1Char(' '));
        // Stops the test on a mismatch, so inside the branch below both optionals hold a value and
        // can be read.
        ASSERT_EQ(refusal.has_value(), test.refusal.has_value()) << what.toStdString();
        if (refusal) {
            EXPECT_EQ(refusal->line, test.refusal->line) << what.toStdString();
            EXPECT_EQ(refusal->status, test.refusal->status) << what.toStdString();
        }
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
