#include "Agent/InstanceLock.h"
#include "Connectors/ChildProcess.h"
#include "Fixtures/QtPrinters.h"
#include "PlistValue.h"
#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace QUILLORY_UNITY_ID {

namespace {

// Long enough for a start on a loaded machine; a program that ignores the probe and opens its
// window runs past it.
constexpr double runLimit = 60;

// The built quillory program copied into a folder of its own with an Info.plist beside it, run
// against a home and XDG folders of its own.
class UpdateProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = TestMain::scratch() + QStringLiteral("/probe-") + QString::fromLatin1(info->name());
        app = root + QStringLiteral("/app");
        ASSERT_TRUE(QDir().mkpath(app));
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/quillory");
        ASSERT_TRUE(QFileInfo(built).isExecutable()) << built.toStdString();
        program = app + QStringLiteral("/quillory");
        ASSERT_TRUE(QFile::copy(built, program));
        ASSERT_TRUE(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            saved.append({name, qgetenv(name)});
            const QString folder = root + QLatin1Char('/') + QString::fromLatin1(name).toLower();
            ASSERT_TRUE(QDir().mkpath(folder));
            qputenv(name, QFile::encodeName(folder));
        }
    }

    void TearDown() override
    {
        for (const auto &[name, value] : saved)
            qputenv(name, value);
    }

    void writeInfo(const QVariantMap &values) const
    {
        QFile file(app + QStringLiteral("/Info.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray bytes = PlistValue::binary(values);
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    ChildProcess::Result run(const QStringList &arguments) const
    {
        return ChildProcess::run(program, arguments, QByteArray(), runLimit);
    }

    struct Started {
        // The run took its lock and made its demo index within the time limit.
        bool ready = false;
        // SIGTERM ended the run within the time limit, with status 0.
        bool endedCleanly = false;
        QString out;
        QString err;
    };

    // Runs until the program has started its run, then asks it to end with SIGTERM. A run
    // that does not get there, or does not end, is killed once the time limit has passed.
    Started runUntilReady(const QStringList &arguments) const
    {
        Started started;
        QProcess child;
        child.start(program, arguments);
        const QDeadlineTimer deadline(std::chrono::milliseconds(qint64(runLimit * 1000)));
        if (!child.waitForStarted(int(deadline.remainingTime())))
            return started;
        QByteArray out;
        while (!started.ready && child.state() == QProcess::Running && !deadline.hasExpired()) {
            child.waitForFinished(int(std::min<qint64>(deadline.remainingTime(), 200)));
            out += child.readAllStandardOutput();
            started.ready = InstanceLock::isHeld(supportFolder()) && QFileInfo::exists(supportFolder() + QStringLiteral("/demo.db"));
        }
        if (child.state() == QProcess::Running) {
            child.terminate();
            if (!child.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 5000)))) {
                child.kill();
                child.waitForFinished(5000);
            } else {
                started.endedCleanly = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
            }
        }
        started.out = QString::fromUtf8(out + child.readAllStandardOutput());
        started.err = QString::fromUtf8(child.readAllStandardError());
        return started;
    }

    QString supportFolder() const { return root + QStringLiteral("/xdg_data_home/Quillory"); }

    QString root, app, program;
    QList<std::pair<const char *, QByteArray>> saved;
};

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(unreadable)");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST_F(UpdateProbe, ARelaunchWritesItsVersionLineAndEndsBeforeAnySwitch)
{
    const QString answer = root + QStringLiteral("/answer.txt");
    const QString version = QStringLiteral("CFBundleShortVersionString"), build = QStringLiteral("CFBundleVersion");
    const struct {
        QVariantMap versions;
        QString line;
    } cases[] = {
        {{{version, QStringLiteral("1.2")}, {build, QStringLiteral("34")}}, QStringLiteral("relaunched 1.2 (34)\n")},
        // The file is the bundle's whole information: what it lacks is unknown, not built in.
        {{}, QStringLiteral("relaunched ? (?)\n")},
        {{{version, qint64(2)}, {build, 3.5}}, QStringLiteral("relaunched 2 (3.5)\n")},
    };
    for (const auto &one : cases) {
        SCOPED_TRACE(one.line.toStdString());
        QVariantMap info = one.versions;
        info.insert(QStringLiteral("QuilloryUpdateProbe"), answer);
        writeInfo(info);
        writeFile(answer, "an earlier answer");
        // A demo run would make its index and print that it runs: it does neither.
        const ChildProcess::Result result = run({QStringLiteral("--demo")});
        EXPECT_FALSE(result.timedOut);
        EXPECT_FALSE(result.signalled);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(result.out), QString());
        EXPECT_EQ(fileText(answer), one.line);
        EXPECT_FALSE(QFileInfo::exists(supportFolder()));
    }
    // Only the line, in a file of the user's alone, and no temporary file left beside it.
    EXPECT_EQ(QFileInfo(answer).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(QDir(root).entryList(QDir::Files), QStringList{QStringLiteral("answer.txt")});
}

TEST_F(UpdateProbe, AnAnswerThatCannotBeWrittenStillEndsTheRun)
{
    const QString answer = root + QStringLiteral("/no-such-folder/answer.txt");
    writeInfo({{QStringLiteral("QuilloryUpdateProbe"), answer}});
    const ChildProcess::Result result = run({QStringLiteral("--demo")});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(result.out), QString());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(answer).path()));
    EXPECT_FALSE(QFileInfo::exists(supportFolder()));
}

TEST_F(UpdateProbe, AProbeThatIsNoTextIsIgnored)
{
    // The run starts as usual and nothing is written.
    const QString answer = root + QStringLiteral("/answer.txt");
    for (const QVariant &probe :
         {QVariant(qint64(7)), QVariant(QFile::encodeName(answer)), QVariant(QVariantList{answer})}) {
        SCOPED_TRACE(probe.typeName());
        writeInfo({{QStringLiteral("QuilloryUpdateProbe"), probe}});
        const Started started = runUntilReady({QStringLiteral("--demo")});
        EXPECT_TRUE(started.ready) << started.out.toStdString() << started.err.toStdString();
        EXPECT_TRUE(started.endedCleanly) << started.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(answer));
    }
}
} // namespace QUILLORY_UNITY_ID
