#pragma once

#include "Date.h"
#include "Model/ItemStack.h"

#include <QString>
#include <QStringList>

// What a folded stack shows on the Stream: a card of its app, label and first three titles
// with a footer that opens it, and, once open, the panel heading its cards with "Collapse".
namespace StackCard {

inline constexpr int height = 150;
inline constexpr int shownTitles = 3;

// The day word of the newest item's date, or its time for today.
QString dateWord(const ItemStack &stack, Date now);
// The titles of the first three items; "Untitled" for an empty one.
QStringList titles(const ItemStack &stack);
// "Show all" for fewer than four items, else how many more there are than the titles shown.
QString footer(const ItemStack &stack);
QString tooltip(const ItemStack &stack);
QString accessibleName(const ItemStack &stack, Date now);
QString accessibleHint();

// The open panel's day word: "Today" stays a word there.
QString openDayWord(const ItemStack &stack, Date now);
QString collapse();

} // namespace StackCard
