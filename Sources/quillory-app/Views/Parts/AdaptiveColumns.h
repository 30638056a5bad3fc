#pragma once

// The columns of a grid that adapts to its width: as many columns of at least `minimum` as fit
// with `spacing` between them (always one), each as wide as the room allows up to `maximum`.
// The card grids, the photo grids and the account cards lay out by it.
namespace AdaptiveColumns {

struct Columns {
    int count = 1;
    int width = 0;
    bool operator==(const Columns &) const = default;
};

// n = max(1, (width + spacing) / (minimum + spacing)), each (width - spacing (n - 1)) / n wide,
// at most `maximum`; never below 0.
Columns fit(int width, int minimum, int maximum, int spacing);

} // namespace AdaptiveColumns
