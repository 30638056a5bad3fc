#include "ReadError.h"

ReadError::ReadError(Kind kind, const QString &message)
    : kindValue(kind), messageText(message), whatText(description().toUtf8())
{
}

QString ReadError::description() const
{
    if (kindValue == Kind::noAccess)
        return QStringLiteral("noAccess");
    return QStringLiteral("failed(\"%1\")").arg(messageText);
}

QString ReadError::localizedDescription() const
{
    return QStringLiteral("The operation couldn’t be completed. (Quillory.ReadError error %1.)")
        .arg(int(kindValue));
}
