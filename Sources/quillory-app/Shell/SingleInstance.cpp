/*
 * Claims a fixed name on the D-Bus connection and answers ShowMain calls under it, so a second
 * process can reach the one already running; the claim is given up with the object.
 */
#include "Shell/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {
// A running instance answers at once; one that does not in this time is as good as none.
constexpr int askTimeout = 3000;
}

SingleInstance::SingleInstance(const QDBusConnection &bus, std::function<void()> showMain, QObject *parent)
    : QObject(parent), bus(bus), showMain(std::move(showMain))
{
    if (!this->bus.isConnected())
        return;
    // The object is exported before the name is claimed, so a caller that finds the name also
    // finds the object; without the name it is withdrawn again.
    if (!this->bus.registerObject(QString::fromLatin1(path), this, QDBusConnection::ExportAllSlots))
        return;
    registered = this->bus.registerService(QString::fromLatin1(service));
    if (!registered)
        this->bus.unregisterObject(QString::fromLatin1(path));
}

SingleInstance::~SingleInstance()
{
    if (!registered)
        return;
    bus.unregisterService(QString::fromLatin1(service));
    bus.unregisterObject(QString::fromLatin1(path));
}

bool SingleInstance::askRunning(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                             QStringLiteral("com.pemvar.quillory.Instance"),
                                                             QStringLiteral("ShowMain"));
    // Blocks for up to three seconds; an error reply, such as for a name nobody owns, and a
    // timeout both count as no.
    return bus.call(call, QDBus::Block, askTimeout).type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::ShowMain()
{
    if (showMain)
        showMain();
}

#include "moc_SingleInstance.cpp"
