/*
 * Builds the two texts of a read error, the case form and the generic sentence; the constructor
 * and description() share one helper, so both give the same case form.
 */
#include "ReadError.h"

namespace {

QString describe(ReadError::Kind kind, const QString &message)
{
    if (kind == ReadError::Kind::noAccess)
        return QStringLiteral("noAccess");
    return QStringLiteral("failed(\"%1\")").arg(message);
}

} // namespace

ReadError::ReadError(Kind kind, const QString &message) : TextError(message, describe(kind, message)), kindValue(kind) {}

QString ReadError::description() const
{
    return describe(kindValue, message());
}

QString ReadError::localizedDescription() const
{
    // The number is the enumerator's value: 0 for failed, 1 for noAccess.
    return QStringLiteral("The operation couldn’t be completed. (Quillory.ReadError error %1.)")
        .arg(int(kindValue));
}
