#pragma once

#include "Views/Rows/HomeRow.h"

class ItemActions;

// The start of an item's row on a card that lists items: the item behind it, its row time, and
// a click that shows the item in its own app. The card fills in the texts and the lead.
HomeRow openRow(ItemActions &actions, const Item &item, Date now);
