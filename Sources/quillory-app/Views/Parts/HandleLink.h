#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The links that start a message or a mail to a person's handle, formed one way wherever the
// window offers them, so that a handle written by another app can neither add fields to the
// link nor break it.
namespace HandleLink {

// A handle as the address part of an "sms:" or "mailto:" link: every character that could end
// the address or add fields to the link percent-encoded; none for a handle with control
// characters.
std::optional<QString> address(const QString &handle);
// The first handle that is a mail address (holds "@"), or the first that is not: a number.
std::optional<QString> first(const QStringList &handles, bool mail);
// "sms:" and the address; none when the handle gives none.
std::optional<QString> message(const QString &handle);
// "mailto:" and the address; none when the handle gives none.
std::optional<QString> mail(const QString &handle);

} // namespace HandleLink
