#pragma once

#include "Date.h"

#include <QString>

#include <optional>

// Sending a reply into a Messages conversation and finding out afterwards whether it went out.
// The scripts take their inputs as run arguments, never inside the script text.
namespace MessagesSend {

// waiting: the store has the line, not yet marked; none: it has no such line; unreadable: the
// store cannot be read now (missing, locked, another layout), so whether it has the line is unknown.
enum class Outcome { sent, failed, waiting, none, unreadable };

// Arguments: the text, the chat's guid.
QString toChat();
// Arguments: the text, the person's phone number or address; sent through the first iMessage
// account.
QString toPerson();

// The guid of the newest chat with that identifier (the part of an item id after
// "messages:"); none when the store does not open or has no such chat.
std::optional<QString> chatID(const QString &identifier);

// Whether the text the user sent to the chat since the given moment went out: the newest
// matching message decides.
Outcome outcome(const QString &identifier, const QString &text, Date since);

// How far before the moment of sending a stored message may be dated and still count.
inline constexpr double slack = 3;

}
