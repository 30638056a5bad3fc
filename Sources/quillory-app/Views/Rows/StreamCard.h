#pragma once

#include "Date.h"
#include "Model/Item.h"

#include <QColor>
#include <QString>

// What the card of one item on the Stream shows: where it comes from, when it last happened,
// its title and a preview of its text, on a sticky's own tint. A card with files keeps one line
// each for the title and preview to make room for the file dots.
namespace StreamCard {

inline constexpr int height = 150;

// The title, or "Untitled".
QString title(const Item &item);
// The day word of the item's date, or the time for today; empty without a date.
QString time(const Item &item, Date now);
// The text's non-blank lines, trimmed of spaces and tabs, joined by " · "; the first is left
// out when it is the title. The snippet stands for an empty body and for a voice memo's.
QString preview(const Item &item);
int titleLines(const Item &item);
int previewLines(const Item &item);
// A sticky's own colour (else `secondary`) at 18 %; clear for every other source.
QColor tint(const Item &item, const QColor &secondary);

} // namespace StreamCard
