#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Points an environment variable elsewhere for one scope, then puts it back as it was (unset
// when it was unset).
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QString &value) : name(name), previous(qgetenv(name)), had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnv()
    {
        if (had)
            qputenv(name, previous);
        else
            qunsetenv(name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name;
    QByteArray previous;
    bool had;
};
