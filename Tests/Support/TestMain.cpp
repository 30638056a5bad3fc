#include "TestMain.h"
#include "ScratchHome.h"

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
    pointHomeInto(scratchDir->path());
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
