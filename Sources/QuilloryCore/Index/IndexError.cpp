/*
 * Prefixes index errors in two places, which must stay alike for what() to equal description().
 */
#include "IndexError.h"

IndexError::IndexError(const QString &message) : TextError(message, QStringLiteral("index: ") + message) {}

QString IndexError::description() const
{
    return QStringLiteral("index: ") + message();
}
