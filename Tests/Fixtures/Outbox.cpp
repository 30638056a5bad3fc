/*
 * Reads back an outbox file of one JSON object per line; a file that can't be opened gives an
 * empty list.
 */
#include "Fixtures/Outbox.h"

#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

QList<QJsonObject> Fixtures::outbox(const QString &name)
{
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quillory-platform/") + name);
    QList<QJsonObject> entries;
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The piece after a final newline is empty.
        if (!line.isEmpty())
            entries << QJsonDocument::fromJson(line).object();
    }
    return entries;
}
