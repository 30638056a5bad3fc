#include "IndexError.h"

IndexError::IndexError(QString message)
    : text(std::move(message)), utf8(description().toUtf8())
{
}

QString IndexError::description() const
{
    return QStringLiteral("index: ") + text;
}
