#pragma once

#include "Model/Item.h"

#include <optional>

// The item being dragged inside the application: set when an item's drag begins and kept until
// the next one replaces it, so a drop that receives only the item's id can still read the item.
namespace Dragging {

std::optional<Item> &item();

} // namespace Dragging
