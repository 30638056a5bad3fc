#pragma once

#include <QFont>
#include <QtGlobal>

// The sizes every painted row and list shares, in logical pixels, and its fonts.
namespace RowMetrics {

// Space kept free at the row's left and right, outside its rounded hover shape.
constexpr qreal outerMargin = 4;
constexpr qreal cornerRadius = 9;
constexpr qreal innerY = 7;
// Between the leading mark and the texts, and before the trailing text.
constexpr qreal gap = 10;
constexpr qreal unreadDot = 7;

// The panel rows sit on, the space inside it above the first and below the last row, the space
// below a heading and below a group.
constexpr qreal panelRadius = 14;
constexpr int panelPadding = 4;
constexpr int headingGap = 8;
constexpr int groupGap = 18;
// The page's margins around a long list and its widest column.
constexpr int pageMarginX = 28;
constexpr int pageMarginY = 20;
// About a screen of rows and more, read at a time where a page reads its rows as it is scrolled.
constexpr qsizetype rowsStretch = 40;

// An item's title, semibold when unread; a person's name.
const QFont &titleFont(bool strong = false);
// Second lines and trailing texts.
const QFont &smallFont();
// A group's name and a day's word; a group's count and a day's date.
const QFont &headingFont();
const QFont &countFont();

} // namespace RowMetrics
