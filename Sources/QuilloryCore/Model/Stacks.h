#pragma once

#include "Model/Item.h"
#include "Model/StreamEntry.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>

// Folds bursts of one app's items on one day into stacks, so a dozen documents saved in one
// afternoon do not flood the Stream.
namespace Stacks {

// The smallest number of items sharing a key that become a stack.
inline constexpr int least = 3;

// Sources whose items are never stacked.
const QSet<Source> &never();

// "stack:" source key ":" Notes folder (else nothing) ":" yyyy-MM-dd of the item's `when` in
// the given calendar; none for never-stacked sources and items without a date.
std::optional<QString> key(const Item &item, const QTimeZone &calendar);

// The rows for items: each stack stands where its first item stood, every item shows once.
QList<StreamEntry> group(const QList<Item> &items, const QTimeZone &calendar, const QSet<QString> &open,
                         int least = Stacks::least);

} // namespace Stacks
