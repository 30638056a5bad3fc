#pragma once

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>

// The file manager's reveal interface (org.freedesktop.FileManager1) on a private bus: it keeps
// the items of every ShowItems call, and answers with an error while `refuse` is set.
class FakeFileManager : public QDBusVirtualObject {
public:
    QList<QStringList> shown;
    bool refuse = false;

    // Takes the file manager's name on the connection; no when the bus refused it.
    bool serve(QDBusConnection connection)
    {
        return connection.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), this)
            && connection.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("ShowItems") || message.arguments().isEmpty())
            return false;
        shown << message.arguments().first().toStringList();
        connection.send(refuse ? message.createErrorReply(QDBusError::Failed, QStringLiteral("cannot show that")) : message.createReply());
        return true;
    }
};
