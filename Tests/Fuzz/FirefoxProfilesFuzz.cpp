// Firefox's profile folder names and the folder tree of its bookmarks: the first part is a
// profile folder's name, each further part a folder row "id parent guid title".
#include "FuzzTarget.h"

#include "Connectors/FirefoxConnector.h"

QUILLORY_FUZZ_TARGET(FirefoxProfiles)
{
    const QList<QByteArray> parts = Fuzz::parts(input);
    const QString label = FirefoxConnector::label(QString::fromUtf8(parts.first()));
    QHash<qint64, FirefoxConnector::Folder> folders;
    qint64 last = 0;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QList<QByteArray> fields = parts[i].split(' ');
        if (fields.size() < 4)
            continue;
        last = fields[0].toLongLong();
        folders.insert(last, {QString::fromUtf8(fields.mid(3).join(' ')), fields[1].toLongLong(), QString::fromUtf8(fields[2])});
    }
    FirefoxConnector::place(last, folders, label);
}
