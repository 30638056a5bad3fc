#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Points HOME and the XDG folders into `root`, each made private to the user, so that a test or
// benchmark process never reads or writes the real user's data, settings or keyring.
inline void pointHomeInto(const QString &root)
{
    const char *names[][2] = {{"HOME", "/home"},
                              {"XDG_DATA_HOME", "/data"},
                              {"XDG_CONFIG_HOME", "/config"},
                              {"XDG_CACHE_HOME", "/cache"},
                              {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto &name : names) {
        const QString path = root + QLatin1String(name[1]);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name[0], QFile::encodeName(path));
    }
}
