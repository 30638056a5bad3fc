// The file metadata query language, parsed and run over a small folder.
#include "FuzzTarget.h"

#include "MetadataIndex.h"

#include <QDir>
#include <QFile>

QUILLORY_FUZZ_TARGET(MetadataQuery)
{
    // The folder is made on the first input and reused by later ones, because a function-local
    // static is initialised once per process.
    static const QString folder = [] {
        const QString path = Fuzz::scratch() + QStringLiteral("/metadata");
        QDir().mkpath(path + QStringLiteral("/Reports"));
        for (const QString &name : {QStringLiteral("/Plan.pages"), QStringLiteral("/Reports/Budget.xlsx")}) {
            QFile file(path + name);
            if (!file.open(QIODevice::WriteOnly))
                abort();
        }
        return path;
    }();
    const QString query = Fuzz::text(input);
    // A query that isValid turns down ends the run here, so search gets only queries that passed
    // it.
    if (MetadataIndex::isValid(query))
        MetadataIndex::search(query, QStringList{folder}, 10);
}
