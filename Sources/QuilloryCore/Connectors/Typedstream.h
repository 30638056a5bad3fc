#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The archived attributed strings the message store keeps when a message's plain text column is
// empty: only the first string is read, which is the message text.
namespace Typedstream {

// The text of the first archived string; none when there is none, it is empty, it runs past
// the end of the data or it is not UTF-8.
std::optional<QString> text(const QByteArray &data);

}
