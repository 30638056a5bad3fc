/*
 * Sets up the process once for fuzzing, and cuts inputs into parts.
 */
#include "FuzzTarget.h"
#include "ScratchHome.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>

QString Fuzz::scratch()
{
    static const QString path = [] {
        // Static, so the folder lasts until the process exits and is then removed.
        static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quillory-fuzz-XXXXXX"));
        pointHomeInto(dir.path());
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps referring to argc and argv, so they must outlive this lambda.
            static int argc = 1;
            static char name[] = "quillory-fuzz";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        return dir.path();
    }();
    return path;
}

QList<QByteArray> Fuzz::parts(const QByteArray &input)
{
    // Empty parts are kept: "a", NUL, NUL, "b" gives three, and empty input gives one.
    return input.split('\0');
}

#ifndef QUILLORY_FUZZ_REPLAY
// libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::scratch();
    return 0;
}
#endif
