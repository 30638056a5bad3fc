#include "TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef QUILLORY_TEST_WIDGETS
#include <QApplication>
#endif

namespace {

QTemporaryDir *scratchDir = nullptr;

// Every test process runs against its own folders, so no test reads or writes the real
// user's data, settings or keyring, and parallel test processes never share a file.
void isolate()
{
    scratchDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quillory-test-XXXXXX"));
    const QByteArray root = QFile::encodeName(scratchDir->path());
    const char *names[][2] = {{"HOME", "/home"},
                              {"XDG_DATA_HOME", "/data"},
                              {"XDG_CONFIG_HOME", "/config"},
                              {"XDG_CACHE_HOME", "/cache"},
                              {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto &name : names) {
        const QByteArray path = root + name[1];
        QDir().mkpath(QFile::decodeName(path));
        QFile::setPermissions(QFile::decodeName(path),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv(name[0], path.constData(), 1);
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace

QString TestMain::scratch()
{
    return scratchDir->path();
}

int main(int argc, char **argv)
{
    isolate();
#ifdef QUILLORY_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    // Texts worded by the locale read the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    delete scratchDir;
    return status;
}
