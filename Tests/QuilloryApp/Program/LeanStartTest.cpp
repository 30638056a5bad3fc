// What a start of the real program leaves alone until it is needed: the web engine and a GL
// driver until the browser cover shows, the PDF engine until a PDF is drawn, the keyring's, the
// password check's, the update archives' and the screen saver's libraries until they are first
// called, the certificate store until the network is used. A program without the engine's
// plugin beside it shows the blank cover and says why.
#include "Agent/InstanceLock.h"
#include "Support/ScratchHome.h"
#include "Support/TestLoop.h"
#include "Support/TestMain.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

    // The files mapped by the running program whose name holds one of the words.
    QStringList mapped(const QStringList &words) const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(run->processId()));
        if (!maps.open(QIODevice::ReadOnly))
            return {QStringLiteral("(no maps)")};
        QStringList found;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            if (!line.contains('/'))
                continue;
            const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
            const QString name = QFileInfo(path).fileName();
            for (const QString &word : words) {
                if (name.contains(word) && !found.contains(path))
                    found.append(path);
            }
        }
        return found;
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

TEST_F(LeanStart, ADemoRunMapsNoEngineNorLibraryItHasNotCalledAndStartsNoGlDriver)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
    environment.insert(QStringLiteral("DISPLAY"), x.display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), {QStringLiteral("--demo")});
    const QString support = root + QStringLiteral("/data/Quillory");
    ASSERT_TRUE(runningUntil([&] { return InstanceLock::isHeld(support) && QFile::exists(support + QStringLiteral("/demo.db")); }))
        << run->readAllStandardError().toStdString();
    // The window is up by now; give the first turns of its event loop their time too.
    run->waitForFinished(2000);
    ASSERT_EQ(run->state(), QProcess::Running);

    EXPECT_EQ(mapped({QStringLiteral("WebEngine"), QStringLiteral("quillory-browser")}), QStringList());
    EXPECT_EQ(mapped({QStringLiteral("Qt6Pdf"), QStringLiteral("quillory-pdf")}), QStringList());
    // A demo reads no key, checks no password, unpacks no update and asks no idle time. (GLib's
    // I/O library, which the keyring's brings, is not asked after: a desktop's platform theme
    // may load it.)
    EXPECT_EQ(mapped({QStringLiteral("libsecret"), QStringLiteral("libpam"), QStringLiteral("libarchive"), QStringLiteral("libXss")}),
              QStringList());
    // A GL context, such as the shared one the engine draws with, starts the driver.
    EXPECT_EQ(mapped({QStringLiteral("_dri.so"), QStringLiteral("GLX_mesa"), QStringLiteral("EGL_mesa")}), QStringList());
    EXPECT_EQ(stop(), 0);
}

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

TEST_F(LeanStart, WithoutTheEnginesPluginTheBrowserCoverIsTheBlankOneAndTheLogSaysWhy)
{
    // The program alone, in a bin folder with no lib beside it.
    const QString bin = root + QStringLiteral("/alone/bin");
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), bin + QStringLiteral("/quillory")));
    QFile::setPermissions(bin + QStringLiteral("/quillory"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    start(bin + QStringLiteral("/quillory"), {QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("hide"),
                                              QStringLiteral("--cover"), QStringLiteral("browser")});

    QByteArray errors;
    const QByteArray expected = "quick hide: the browser cover cannot be shown: no quillory-browser.so in "
                                + QFile::encodeName(root) + "/alone/lib or " + QFile::encodeName(bin) + '\n';
    EXPECT_TRUE(runningUntil([&] {
        errors += run->readAllStandardError();
        return errors.contains(expected);
    })) << errors.toStdString();
    // The run goes on behind its cover.
    run->waitForFinished(1000);
    EXPECT_EQ(run->state(), QProcess::Running);
    EXPECT_EQ(mapped({QStringLiteral("WebEngine")}), QStringList());
    EXPECT_EQ(stop(), 0);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
