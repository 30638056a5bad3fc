#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QAbstractItemView;
class QLabel;
class QWidget;

// The blocks the list pages are made of: rows on an unlit panel, under a heading, with the
// spacing the pages share.
namespace RowsPanel {

// A plain-text label in the secondary colour at the given pixel size.
QLabel *muted(const QString &text, qreal size);
// Makes the list as tall as its rows, so the page scrolls and the list does not.
void fit(QAbstractItemView &list);
// The list, fitted, on a panel of radius 14, padded 4 at top and bottom.
QWidget *panel(QAbstractItemView *list);
// A heading line: an optional colour dot (9 pixels), the name at 15 semibold, the count at 13
// in the secondary colour.
QWidget *heading(const QString &name, qint64 count, const std::optional<QColor> &dot = std::nullopt);
// The heading, 8 below it the block, 18 below that.
QWidget *group(QWidget *heading, QWidget *block);

} // namespace RowsPanel
