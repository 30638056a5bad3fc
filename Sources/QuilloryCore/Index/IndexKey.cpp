/*
 * Reads, makes and removes one key in the keychain, under a service name that the process can
 * switch. Reading and making look that name up at each call, so setService changes which item
 * later calls touch. Failures leave as Failure exceptions, except in removeCheckItem, which
 * returns the status.
 */
#include "IndexKey.h"

#include "Keychain.h"
#include "SecureRandom.h"

#include <QMutex>

namespace {

QMutex serviceLock;
QString currentService = IndexKey::defaultService;

} // namespace

// description() reads code, which is set first because it is declared before text; swapping the
// two members would describe an unset status.
IndexKey::Failure::Failure(qint32 status) : code(status), text(description().toUtf8()) {}

QString IndexKey::Failure::description() const
{
    QString message = Keychain::message(code);
    if (message.isEmpty())
        message = QStringLiteral("unknown");
    return QStringLiteral("Keychain error %1: %2").arg(code).arg(message);
}

QString IndexKey::service()
{
    QMutexLocker locker(&serviceLock);
    return currentService;
}

void IndexKey::setService(const QString &service)
{
    QMutexLocker locker(&serviceLock);
    currentService = service;
}

std::optional<QByteArray> IndexKey::read()
{
    const Keychain::Lookup lookup = Keychain::current().find(service(), account);
    if (lookup.notFound())
        return std::nullopt;
    if (!lookup.found())
        throw Failure(lookup.status);
    // Never replaced: an item of another size stays for the user to remove.
    if (lookup.value.size() != length)
        throw Failure(Keychain::decodeError);
    return lookup.value;
}

QByteArray IndexKey::make()
{
    QByteArray key(length, '\0');
    if (const int status = SecureRandom::fill(key))
        throw Failure(status);
    const qint32 status = Keychain::current().add({service(), account, label, itemDescription, key});
    if (status != Keychain::success)
        throw Failure(status);
    return key;
}

qint32 IndexKey::removeCheckItem()
{
    // Taken once, so the name that passes the test is the name removed.
    const QString current = service();
    if (current != checkService || current == defaultService)
        return Keychain::paramError;
    return Keychain::current().remove(current, account);
}
