#pragma once

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
