#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct Item;

// Whether an event's location names a real place, and the Maps link that opens it.
namespace MapsLink {

// Whole locations that are no place ("zoom", "tbd", ...), lower-case.
const QSet<QString> &words();
// Texts that mark an online meeting wherever they appear, lower-case.
const QStringList &calls();

// The location on one line (its lines trimmed and joined with ", "), or none when it is no
// place: too short or long, a meeting link, a web or mail address, a phone number or time.
std::optional<QString> place(const QString &location);
// "maps://?q=" and the percent-encoded place, or none.
std::optional<QString> url(const QString &location);
// The Maps link of an item: only events have a place, their location; none for every other
// item, whatever its text says.
std::optional<QString> of(const Item &item);

} // namespace MapsLink
