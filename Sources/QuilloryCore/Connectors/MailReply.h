#pragma once

#include "Model/Item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Acting on a Mail item inside Mail: showing the message, replying, replying to all. The
// script finds the message by its row id and takes every input as a run argument.
namespace MailReply {

enum class Mode { show, reply, all };

QString rawValue(Mode mode);
std::optional<Mode> fromRaw(const QString &text);
const QList<Mode> &allCases();

// The row id of a mail item id ("mail:" and a decimal integer).
std::optional<qint64> rowID(const QString &id);
// The script's run arguments: the row id, the wanted subject (empty for "No subject"), the
// first handle with "@" (or empty) and the mode; none for anything but a mail item.
std::optional<QStringList> args(const Item &item, Mode mode);
// Answers "none", "other", "mid:" and the message id (show), or "ok".
QString script();
// The link that opens the message with that message id in Mail.
std::optional<QString> link(const QString &messageID);
// A new mail to the sender, for when Mail cannot find the message.
std::optional<QString> fallback(const QString &address, const QString &subject);

}
