#pragma once

#include <QString>
#include <QStringList>

// A control's name for a screen reader, made of the texts it draws.
namespace Spoken {

// The drawn texts in the order they are read, joined into one name; empty ones are left out.
inline QString join(QStringList drawn)
{
    drawn.removeAll(QString());
    return drawn.join(QStringLiteral(", "));
}

} // namespace Spoken
