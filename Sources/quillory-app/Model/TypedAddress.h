#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What text typed into the cover browser's address field leads to: an address when it reads as
// one, else a web search for the very words typed.
namespace TypedAddress {

// Where typed words are looked up.
extern const QString searchAddress;

// The address typed text leads to; none for blank text or one that is no address.
std::optional<QUrl> destination(const QString &typed);
// The text as an address, strictly read and with a scheme; none otherwise.
std::optional<QUrl> read(const QString &text);

} // namespace TypedAddress
