#pragma once

#include "Model/Item.h"
#include "Views/Home/NoteLine.h"

#include <QList>

class ItemQueries;
class SourceStatus;

// The Photos card: the newest photos, as many as the grid the card's width gives holds.
class PhotosCard {
public:
    // How the photos are laid out at a width: at least 3 columns, and fewer rows for 5 or more.
    struct Grid {
        int columns = 3;
        int rows = 6;

        int limit() const { return columns * rows; }
        bool operator==(const Grid &) const = default;
    };

    static constexpr qreal gap = 6;
    static Grid grid(qreal width);

    PhotosCard(const ItemQueries &items, const SourceStatus &sources, qreal width);

    const Grid &shape() const { return cells; }
    const QList<Item> &photos() const { return items; }
    // In place of the photos: Photos is off, or has none.
    std::optional<NoteLine> note() const;
    // Only a card that shows photos stretches to its cell.
    bool grows() const { return !note(); }

private:
    Grid cells;
    bool connected;
    QList<Item> items;
};
