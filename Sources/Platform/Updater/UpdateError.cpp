/*
 * Builds the errors the updater passes around, either in its own domain or from a system error
 * number, and can hang one beneath another as its cause.
 */
#include "UpdateError.h"

#include <cstring>

UpdateError UpdateError::of(Code code, const QString &description)
{
    UpdateError error;
    error.description = description;
    error.domain = QString::fromLatin1(domainName);
    error.code = code;
    return error;
}

UpdateError UpdateError::of(Code code, const QString &description, const UpdateError &underlying)
{
    UpdateError error = of(code, description);
    // The cause is copied into shared, constant storage, so copies of the error share it.
    error.underlying = std::make_shared<const UpdateError>(underlying);
    return error;
}

UpdateError UpdateError::system(int number)
{
    UpdateError error;
    error.description = QString::fromLocal8Bit(std::strerror(number));
    error.domain = QStringLiteral("POSIX");
    error.code = number;
    return error;
}
