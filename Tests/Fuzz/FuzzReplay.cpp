// Runs every file of a target's corpus through the target once. A fault shows as a crash or a
// sanitizer report of this program, so CTest fails on it.
#include "FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <cstdio>

namespace {

QMap<QString, FuzzReplay::Target> &targets()
{
    static QMap<QString, FuzzReplay::Target> all;
    return all;
}

} // namespace

bool FuzzReplay::enrol(const char *name, Target target)
{
    targets().insert(QString::fromLatin1(name), target);
    return true;
}

// quillory-fuzz-replay TARGET CORPUS-FOLDER
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TARGET CORPUS-FOLDER\n", argv[0]);
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const auto target = targets().constFind(name);
    if (target == targets().cend()) {
        std::fprintf(stderr, "no fuzz target is called %s\n", argv[1]);
        return 2;
    }
    Fuzz::scratch();
    const QDir corpus(QString::fromLocal8Bit(argv[2]));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::fprintf(stderr, "the corpus %s holds no files\n", argv[2]);
        return 1;
    }
    for (const QString &file : files) {
        QFile in(corpus.filePath(file));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "can't read %s\n", qPrintable(in.fileName()));
            return 1;
        }
        (*target)(in.readAll());
    }
    std::printf("%s: %lld inputs\n", argv[1], static_cast<long long>(files.size()));
    return 0;
}
