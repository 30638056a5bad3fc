#pragma once

#include "Model/ItemPages.h"
#include "Views/Rows/ListRow.h"

#include <functional>
#include <optional>

// A page's rows read as its list is scrolled to them: the page's parts in order, each either
// rows given at once or a run of items read a stretch at a time with the rows a stretch stands
// as. The list holds the rows read so far and asks for the next stretch when its last row comes
// into view, so a page of any length reads about a screen of items to show its first.
class RowFeed {
public:
    // The rows that stand for a stretch of a run, whose first item is the run's `offset`-th; of
    // no items, what the run shows when it has none. A grid's stretch is a grid under the key of
    // the one before, and adds its cells to it.
    using Make = std::function<QList<ListRow>(const QList<Item> &items, qsizetype offset)>;

    void add(QList<ListRow> rows);
    // A run of `items`, `stretch` of them read at a time.
    void add(ItemPages items, qsizetype stretch, Make make);

    // The rows up to the end of the next stretch that leaves its run unfinished, at least `items`
    // items on, with the runs finished and the rows given on the way; all that is left when no run
    // remains unfinished.
    QList<ListRow> next(qsizetype items = 0);
    bool atEnd() const { return at >= parts.size(); }
    // How many items the runs have read.
    qsizetype itemsRead() const { return read; }

    // Whether `more` begins with a grid that goes on from the last of `rows`.
    static bool continues(const QList<ListRow> &rows, const QList<ListRow> &more);
    // Appends `more` to `rows`, a grid going on from the last of them taken into it.
    static void join(QList<ListRow> &rows, QList<ListRow> more);

private:
    struct Run {
        ItemPages items;
        qsizetype stretch = 0;
        Make make;
        qsizetype read = 0;
    };
    struct Part {
        QList<ListRow> rows;
        std::optional<Run> run;
    };

    QList<Part> parts;
    qsizetype at = 0;
    qsizetype read = 0;
};
