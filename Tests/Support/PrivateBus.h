#pragma once

#include "TestMain.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

// A dbus-daemon of the test's own in the scratch folder, killed when the test ends. It knows
// no activatable services, so a call to a name nobody owns fails at once and can never start
// a real program of the desktop. With everyUser it listens on an abstract socket and admits
// every user of the machine, as a badly set up bus may.
class PrivateBus {
public:
    explicit PrivateBus(bool everyUser = false)
    {
        static int buses = 0;
        id = QStringLiteral("bus%1").arg(++buses);
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty()) {
            problem = QStringLiteral("dbus-daemon is needed (Debian: dbus; scripts/setup installs it)");
            return;
        }
        const QString config = TestMain::scratch() + QLatin1Char('/') + id + QStringLiteral(".conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            problem = QStringLiteral("cannot write ") + config;
            return;
        }
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:" + QByteArray(everyUser ? "abstract=" : "path=") + QFile::encodeName(TestMain::scratch() + QLatin1Char('/') + id) + "</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n" +
                   QByteArray(everyUser ? "    <allow user=\"*\"/>\n" : "") +
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n");
        file.close();
        daemon.setProcessChannelMode(QProcess::SeparateChannels);
        daemon.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(5000)) {
            problem = QStringLiteral("dbus-daemon did not start: ") + daemon.errorString();
            return;
        }
        while (!daemon.canReadLine() && daemon.state() == QProcess::Running && daemon.waitForReadyRead(5000)) {
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        if (address.isEmpty())
            problem = QStringLiteral("dbus-daemon gave no address: ") + QString::fromUtf8(daemon.readAllStandardError());
    }

    ~PrivateBus()
    {
        for (const QString &name : std::as_const(names))
            QDBusConnection::disconnectFromBus(name);
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            if (!daemon.waitForFinished(5000)) {
                daemon.kill();
                daemon.waitForFinished(5000);
            }
        }
    }

    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Empty when the bus runs; else why it does not.
    QString problem;
    QString address;

    // A connection of its own to this bus, closed when the bus goes.
    QDBusConnection connect(const QString &role)
    {
        const QString name = id + QLatin1Char('-') + role;
        names << name;
        return QDBusConnection::connectToBus(address, name);
    }

    // Waits until `to` has taken in everything `from` sent it before now, and Qt has handed it
    // to the receivers: the bus keeps each connection's messages in order, and the peer's own
    // library answers a ping only after what came before it. With `from` the same connection as
    // `to` (Qt answers its own calls without the bus), the bus itself is pinged, which waits
    // for the bus's answers to what the connection asked before.
    static bool settle(const QDBusConnection &from, const QDBusConnection &to)
    {
        QDBusConnection sender = from;
        const bool self = from.baseService() == to.baseService();
        const QDBusMessage ping = QDBusMessage::createMethodCall(
            self ? QStringLiteral("org.freedesktop.DBus") : to.baseService(),
            self ? QStringLiteral("/org/freedesktop/DBus") : QStringLiteral("/"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        const QDBusMessage reply = sender.call(ping, QDBus::Block, 5000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return reply.type() == QDBusMessage::ReplyMessage;
    }

private:
    QString id;
    QProcess daemon;
    QStringList names;
};
