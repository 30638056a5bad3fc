#pragma once

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

// Every path below root, sorted, relative to it: folders end in "/", a link shows where it leads
// ("/current -> /versions/1.3-35"). Two listings compare whole trees.
inline QStringList treeListing(const QString &root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo found(it.next());
        const QString name = found.filePath().mid(root.size());
        if (found.isSymLink())
            lines.append(name + QStringLiteral(" -> ") + QFile::symLinkTarget(found.filePath()).mid(root.size()));
        else
            lines.append(name + (found.isDir() ? QStringLiteral("/") : QString()));
    }
    lines.sort();
    return lines;
}

// Every path below root, relative to it, with the bytes of each file; a folder ends in "/" and
// has none. Two snapshots compare whole trees, contents included.
inline QMap<QString, QByteArray> treeContents(const QString &root)
{
    QMap<QString, QByteArray> contents;
    for (const QString &name : treeListing(root)) {
        QFile file(root + name);
        contents.insert(name, !name.endsWith(QLatin1Char('/')) && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return contents;
}
