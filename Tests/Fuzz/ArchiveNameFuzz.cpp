// The names of an update archive's entries: what is kept stays inside the folder it is unpacked
// in. The input is one entry's name; a tar of that entry is unpacked and nothing may land beside
// the folder.
#include "FuzzTarget.h"

#include "UpdateSigning.h"
#include "Updater/UpdateArchive.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

QUILLORY_FUZZ_TARGET(ArchiveName)
{
    const QByteArray raw(input.constData(), input.size());
    // The folder itself ("." or "./") is kept as the empty name.
    if (const std::optional<QString> kept = UpdateArchive::inside(raw.constData()); kept && !kept->isEmpty()) {
        const QStringList parts = kept->split(QLatin1Char('/'));
        if (kept->startsWith(QLatin1Char('/')) || parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral("."))
            || parts.contains(QString()))
            abort();
        // What is kept reads the same again.
        if (UpdateArchive::inside(kept->toUtf8().constData()) != kept)
            abort();
    }

    static const QString outer = Fuzz::scratch() + QStringLiteral("/archive-name");
    const QString into = outer + QStringLiteral("/a/b/into");
    QDir(outer).removeRecursively();
    QDir().mkpath(into);
    QFile archive(outer + QStringLiteral("/u.tar"));
    if (!archive.open(QIODevice::WriteOnly))
        abort();
    archive.write(UpdateSigning::tar({{QString::fromUtf8(raw), "x"}}));
    archive.close();
    UpdateArchive::extract(archive.fileName(), into, {});
    const QStringList beside = QDir(outer).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QStringList between = QDir(outer + QStringLiteral("/a")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                                + QDir(outer + QStringLiteral("/a/b")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (beside != QStringList{QStringLiteral("a"), QStringLiteral("u.tar")} || between != QStringList{QStringLiteral("b"), QStringLiteral("into")})
        abort();
}
