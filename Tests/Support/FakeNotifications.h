/*
 * Answers the calls made to one object path on a bus connection and records them for the test to
 * compare. After serve has claimed the path and the name, each method call arrives in
 * handleMessage, which picks the reply by member name and argument count.
 */
#pragma once

#include "PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QVariantMap>

// A desktop notification server on a private bus: it answers GetServerInformation and keeps
// every notification it is asked to show.
class FakeNotifications : public QDBusVirtualObject {
public:
    struct Shown {
        QString app;
        QString title;
        QString body;
        QVariantMap hints;
        int timeout = 0;
    };

    // Takes the server's name on the connection; no when the bus refused it.
    bool serve(QDBusConnection connection)
    {
        // The object goes first, so the path already answers when the name appears. If that fails,
        // the name is not requested.
        return connection.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this)
            && connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Noted before any check, so calls that get no answer here are listed too.
        calls << message.member();
        if (message.member() == QLatin1String("GetServerInformation")) {
            connection.send(message.createReply(
                {QStringLiteral("fake"), QStringLiteral("tests"), QStringLiteral("1"), QStringLiteral("1.2")}));
            return true;
        }
        if (message.member() == QLatin1String("Notify") && message.arguments().size() == 8) {
            const QList<QVariant> arguments = message.arguments();
            // Arguments 1, 2 and 5 are not kept. The hints arrive as a still packed D-Bus map,
            // which qdbus_cast unpacks.
            shown << Shown{arguments[0].toString(), arguments[3].toString(), arguments[4].toString(),
                           qdbus_cast<QVariantMap>(arguments[6]), arguments[7].toInt()};
            // The id is the count after adding, so the first notification gets 1. It is sent as
            // uint because the protocol's ids are unsigned.
            connection.send(message.createReply(QVariant::fromValue(uint(shown.size()))));
            return true;
        }
        return false;
    }

    QStringList calls;
    QList<Shown> shown;
};
