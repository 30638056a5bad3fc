// What a start of the real program leaves alone until it is needed: the certificate store
// until the network is used.
#include "Agent/InstanceLock.h"
#include "Support/ScratchHome.h"
#include "Support/TestLoop.h"
#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int waitLimit = 60000;

class LeanStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = TestMain::scratch() + QStringLiteral("/lean-") + QString::fromLatin1(info->name());
        QDir(root).removeRecursively();
        environment = homeInto(root, QProcessEnvironment::systemEnvironment());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (::getuid() == 0)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    }

    void TearDown() override
    {
        if (run && run->state() != QProcess::NotRunning) {
            run->kill();
            run->waitForFinished(waitLimit);
        }
    }

    void start(const QString &program, const QStringList &arguments)
    {
        run = std::make_unique<QProcess>();
        run->setProcessEnvironment(environment);
        run->start(program, arguments);
        ASSERT_TRUE(run->waitForStarted(waitLimit));
    }

    // Whether the condition came true while the program ran, within the limit.
    bool runningUntil(const std::function<bool()> &condition) const
    {
        const QDeadlineTimer deadline(waitLimit);
        while (!condition()) {
            if (deadline.hasExpired() || run->state() != QProcess::Running)
                return false;
            run->waitForFinished(50);
        }
        return true;
    }

    int stop() const
    {
        run->terminate();
        if (!run->waitForFinished(waitLimit))
            return -1;
        return run->exitStatus() == QProcess::NormalExit ? run->exitCode() : -1;
    }

    QString root;
    QProcessEnvironment environment;
    std::unique_ptr<QProcess> run;
};

TEST_F(LeanStart, ADemoRunReadsNoCertificateStoreBeforeItReachesTheNetwork)
{
    const QString bundle = root + QStringLiteral("/authorities.pem");
    QDir().mkpath(root);
    {
        QFile file(bundle);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no certificate here\n");
    }
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(::inotify_add_watch(watcher, QFile::encodeName(bundle).constData(), IN_OPEN), 0);
    environment.insert(QStringLiteral("SSL_CERT_FILE"), bundle);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), {QStringLiteral("--demo")});
    const QString support = root + QStringLiteral("/data/Quillory");
    ASSERT_TRUE(runningUntil([&] { return InstanceLock::isHeld(support) && QFile::exists(support + QStringLiteral("/demo.db")); }))
        << run->readAllStandardError().toStdString();
    run->waitForFinished(2000);
    EXPECT_EQ(stop(), 0);

    char events[4096];
    const ssize_t read = ::read(watcher, events, sizeof events);
    ::close(watcher);
    EXPECT_LE(read, 0) << "the bundle was opened";
}

} // namespace

} // namespace QUILLORY_UNITY_ID
