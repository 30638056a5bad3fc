/*
 * Refuses access and fails each read with a sentence naming the source.
 */
#include "PendingConnector.h"

#include "ReadError.h"

QCoro::Task<bool> PendingConnector::requestAccess() const
{
    co_return false;
}

QCoro::Task<QList<Item>> PendingConnector::fetch() const
{
    throw ReadError::failed(message(source()));
    // Makes this a coroutine, so the error travels in the task.
    co_return {};
}

QString PendingConnector::message(Source source)
{
    return QStringLiteral("Quillory can't read %1 on this computer yet.").arg(appName(source));
}
