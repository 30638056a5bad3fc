#include "Connectors/ChildProcess.h"
#include "Fixtures/QtPrinters.h"
#include "BundleInfo.h"
#include "PlistValue.h"
#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>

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

    QString supportFolder() const { return root + QStringLiteral("/xdg_data_home/Quillory"); }
    QString defaultsFolder() const { return root + QStringLiteral("/xdg_config_home/quillory"); }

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
    // This test links the same build, and no Info.plist lies beside it.
    const QVariantMap builtIn = BundleInfo::dictionary();
    const struct {
        QVariantMap versions;
        QString line;
    } cases[] = {
        {{{version, QStringLiteral("1.2")}, {build, QStringLiteral("34")}}, QStringLiteral("relaunched 1.2 (34)\n")},
        {{},
         QStringLiteral("relaunched %1 (%2)\n")
             .arg(builtIn.value(version).toString(), builtIn.value(build).toString())},
        {{{version, qint64(2)}, {build, 3.5}}, QStringLiteral("relaunched 2 (3.5)\n")},
    };
    for (const auto &one : cases) {
        QVariantMap info = one.versions;
        info.insert(QStringLiteral("QuilloryUpdateProbe"), answer);
        writeInfo(info);
        // A demo run would open its window, a probe switch print its findings: neither happens.
        for (const QStringList &arguments : {QStringList{QStringLiteral("--demo")},
                                             QStringList{QStringLiteral("--probe-memos"), QStringLiteral("--demo")}}) {
            SCOPED_TRACE((one.line + arguments.join(QLatin1Char(' '))).toStdString());
            writeFile(answer, "an earlier answer");
            const ChildProcess::Result result = run(arguments);
            EXPECT_FALSE(result.timedOut);
            EXPECT_FALSE(result.signalled);
            EXPECT_EQ(result.status, 0) << result.err.toStdString();
            EXPECT_EQ(QString::fromUtf8(result.out), QString());
            EXPECT_EQ(fileText(answer), one.line);
            // Nothing of a real start was made.
            EXPECT_FALSE(QFileInfo::exists(supportFolder()));
            EXPECT_FALSE(QFileInfo::exists(defaultsFolder()));
        }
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
    // The store probe runs and exits on its own, so a normal start can be told apart from an
    // update answer, which prints nothing.
    const QStringList arguments{QStringLiteral("--probe-memos")};
    const ChildProcess::Result plain = run(arguments);
    ASSERT_FALSE(plain.timedOut);
    ASSERT_FALSE(plain.out.isEmpty());
    const QString answer = root + QStringLiteral("/answer.txt");
    for (const QVariant &probe :
         {QVariant(qint64(7)), QVariant(QFile::encodeName(answer)), QVariant(QVariantList{answer})}) {
        SCOPED_TRACE(probe.typeName());
        writeInfo({{QStringLiteral("QuilloryUpdateProbe"), probe}});
        const ChildProcess::Result result = run(arguments);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, plain.status);
        EXPECT_EQ(QString::fromUtf8(result.out), QString::fromUtf8(plain.out));
        EXPECT_FALSE(QFileInfo::exists(answer));
    }
}
