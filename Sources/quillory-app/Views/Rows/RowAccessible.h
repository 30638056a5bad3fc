#pragma once

#include "Views/Rows/RowListView.h"

// A row list as a screen reader finds it: a list whose elements are its rows in order. A row of
// an item, event, reminder or person is a list item named by what its painter draws, with its
// press (the row's action) and its menu; a heading is a heading, which does nothing; a widget
// standing as a row is that widget with its own elements; each cell of a grid row is a list item
// of its own, named by what it draws; space is no element at all. Qt's own
// interface for a list view reads one text per row and gives every row the same role and
// actions, and leaves the widgets standing as rows out.
namespace RowAccessible {

// Makes every row list answer with this interface; once is enough, again does nothing.
void install();
// Tells a screen reader that the keyboard's row, or cell in a grid, is now `spot`.
void focusMoved(RowListView &view, RowListView::Spot spot);

} // namespace RowAccessible
