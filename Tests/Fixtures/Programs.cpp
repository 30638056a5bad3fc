#include "Programs.h"

#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString Fixtures::scriptInterpreter()
{
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        for (const char *place : {"quillory-script", "bin/quillory-script", "Sources/quillory-script/quillory-script"}) {
            const QString candidate = dir.filePath(QLatin1String(place));
            if (QFileInfo(candidate).isFile() && QFileInfo(candidate).isExecutable())
                return candidate;
        }
    } while (dir.cdUp());
    return QString();
}

QString Fixtures::shellTool(const QString &name, const QString &body)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/tools");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}
