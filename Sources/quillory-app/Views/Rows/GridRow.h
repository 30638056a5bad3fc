#pragma once

#include "Date.h"
#include "Views/Parts/AdaptiveColumns.h"
#include "Views/Rows/GridCell.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class PhotoThumbLoader;

// A grid of cells standing as one row of a row list: the Stream's cards, or photo tiles. The list
// lays it out at its width, paints only the cells in view, and gives each cell what it gives a
// row: a click, the item's menu, its drag, the keyboard, hover, a tooltip and an accessible name.
struct GridRow {
    enum class Style : quint8 { cards, photos };

    // Cards: columns of 230 to 340, 14 apart, lines 150 tall and 14 apart, from the leading edge.
    static constexpr int cardMinimum = 230;
    static constexpr int cardMaximum = 340;
    static constexpr int cardSpacing = 14;
    static constexpr int cardHeight = 150;
    static constexpr qreal cardCorner = 14;
    // Photos: square tiles of at least `size` and at most 1.4 × `size`, 8 apart, the columns
    // centred in the width.
    static constexpr int photoSpacing = 8;
    static constexpr double photoCorner = 10;
    static constexpr double photoWidest = 1.4;

    // Where the cells of a grid stand at one width, from the grid's top-left corner.
    struct Layout {
        AdaptiveColumns::Columns columns;
        // From the left edge to the first column.
        int left = 0;
        int cellHeight = 0;
        int spacing = 0;
        // Room under the last line, for a stack card's peeking sheets.
        int below = 0;

        Layout(const GridRow &grid, int width);
        QRect cell(qsizetype index) const;
        // The index of the place under a point, whether or not a cell stands there.
        std::optional<qsizetype> indexAt(const QPoint &point) const;
        // The first and past-the-last index of the lines that meet the band from `top` to `bottom`.
        std::pair<qsizetype, qsizetype> linesIn(int top, int bottom) const;
        int height(qsizetype count) const;
    };

    // What the grid stands for across updates.
    QString key;
    Style style = Style::cards;
    QList<GridCell> cells;
    // A photo tile's least side.
    double size = 0;
    // The photo tiles' pictures, which the page keeps across updates.
    QPointer<PhotoThumbLoader> pictures;
    // The cell drawn as picked.
    std::optional<QString> picked;
    // What a click, Return or Space on a cell does; without it, the cell's item opens in its app.
    std::function<void(const GridCell &)> action;

    // The index of the cell with that id; -1 when none has it.
    int find(const QString &id) const;
    // The cell under a point of the grid at that width; none between cells and off a photo's
    // rounded corners.
    std::optional<qsizetype> cellAt(const QPoint &point, int width) const;
    int height(int width) const;
    // The shape a cell's focus ring follows, in the cell's rectangle.
    qreal corner() const;

    // What assistive tools are told of a cell: its name, from what it draws, and what a click
    // does where the name does not make that plain.
    QString name(const GridCell &cell, Date now) const;
    QString help(const GridCell &cell) const;
    // What the pointer resting on the cell shows; empty for none.
    QString tooltip(const GridCell &cell) const;
};
