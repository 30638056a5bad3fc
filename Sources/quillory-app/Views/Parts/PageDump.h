#pragma once

#include "Date.h"
#include "Model/Item.h"
#include "Model/Pane.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

struct MenuEntry;

// The pieces every page's dump() is made of: what a page shows, written as JSON a person can
// read in a diff. Times are written in the machine's zone, so a dump taken at a fixed clock, zone
// and locale reads the same everywhere.
namespace PageDump {

QJsonValue date(const std::optional<Date> &date);
// An item as a row shows it: its id, title, container and times, and its flags when set.
QJsonObject item(const Item &item);
QJsonArray items(const QList<Item> &items);
// The kind, and the id or the source where the kind has one.
QString pane(const Pane &pane);
// The shown entries: an action's title, "-" for a separator, "(off)" after a disabled title,
// "[x]" or "[ ]" before a toggle's; a submenu is an object of its title and entries.
QJsonArray menu(const QList<MenuEntry> &entries);
// An optional text; null when there is none.
QJsonValue text(const std::optional<QString> &text);

}
