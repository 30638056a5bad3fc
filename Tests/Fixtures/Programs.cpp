/*
 * Finds the built script interpreter, points ScriptHost at it for an object's lifetime, and writes
 * small shell programs.
 */
#include "Programs.h"

#include "ScriptHost.h"
#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString Fixtures::scriptInterpreter()
{
    // Every program of the build lands in one folder, the test programs with them.
    const QString candidate = QCoreApplication::applicationDirPath() + QStringLiteral("/quillory-script");
    return QFileInfo(candidate).isExecutable() ? candidate : QString();
}

Fixtures::ScriptInterpreter::ScriptInterpreter() : built(scriptInterpreter())
{
    // With no built interpreter the host's setting stays untouched.
    if (!built.isEmpty())
        ScriptHost::setInterpreterPath(built);
}

Fixtures::ScriptInterpreter::~ScriptInterpreter()
{
    // This clears the setting rather than restoring an earlier one, so the first of two
    // overlapping objects to end clears it for both.
    ScriptHost::setInterpreterPath(std::nullopt);
}

QString Fixtures::shellTool(const QString &name, const QString &body)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/tools");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
    // Closing flushes the text, and Linux refuses to execute a file still open for writing.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}
