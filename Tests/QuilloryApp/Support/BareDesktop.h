#pragma once

#include "ScopedEnv.h"
#include "TestMain.h"
#include "Workspace.h"

#include <QDBusConnection>
#include <QDir>
#include <QUrl>

// A desktop without a single application entry, as a machine is before the user adds any app:
// only what the port provides itself is installed. Nothing is opened for real.
struct BareDesktop {
    static QString freshFolder(const QString &name)
    {
        const QString folder = TestMain::scratch() + QLatin1Char('/') + name;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }

    ScopedEnv dataHome{"XDG_DATA_HOME", freshFolder(QStringLiteral("bare-desktop-home"))};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", freshFolder(QStringLiteral("bare-desktop-system"))};
    LinuxWorkspace workspace{QDBusConnection(QStringLiteral("no session bus")), [](const QUrl &) { return true; }};
    ScopedWorkspace scopedWorkspace{workspace};
};
