/*
 * Works out the column count and column width of a grid.
 */
#include "Views/Parts/AdaptiveColumns.h"

#include <algorithm>

namespace AdaptiveColumns {

Columns fit(int width, int minimum, int maximum, int spacing)
{
    // Width 500, minimum 150 and spacing 10 give 510 / 160 = 3 columns, each 480 / 3 = 160 wide.
    const int count = std::max(1, (width + spacing) / std::max(1, minimum + spacing));
    return {count, std::clamp((width - spacing * (count - 1)) / count, 0, maximum)};
}

} // namespace AdaptiveColumns
