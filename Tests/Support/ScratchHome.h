#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <utility>

// HOME and the XDG folders, each given a folder of its own under `root` (home, data, config,
// cache, runtime) made private to the user: the variable's name and its folder.
inline QList<std::pair<QByteArray, QString>> privateHome(const QString &root)
{
    const char *names[][2] = {{"HOME", "/home"},
                              {"XDG_DATA_HOME", "/data"},
                              {"XDG_CONFIG_HOME", "/config"},
                              {"XDG_CACHE_HOME", "/cache"},
                              {"XDG_RUNTIME_DIR", "/runtime"}};
    QList<std::pair<QByteArray, QString>> places;
    for (const auto &name : names) {
        const QString path = root + QLatin1String(name[1]);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        places.append({QByteArray(name[0]), path});
    }
    return places;
}

// Points this process's HOME and XDG folders into `root`, so that a test or benchmark process
// never reads or writes the real user's data, settings or keyring.
inline void pointHomeInto(const QString &root)
{
    for (const auto &[name, path] : privateHome(root))
        qputenv(name.constData(), QFile::encodeName(path));
}

// The same for a child process: `environment` with its HOME and XDG folders pointed into `root`.
inline QProcessEnvironment homeInto(const QString &root, QProcessEnvironment environment)
{
    for (const auto &[name, path] : privateHome(root))
        environment.insert(QString::fromLatin1(name), path);
    return environment;
}
