#include "Views/Rows/RowFeed.h"

#include <algorithm>

void RowFeed::add(QList<ListRow> rows)
{
    parts.append(Part{std::move(rows), std::nullopt});
}

void RowFeed::add(ItemPages items, qsizetype stretch, Make make)
{
    parts.append(Part{{}, Run{std::move(items), std::max<qsizetype>(stretch, 1), std::move(make)}});
}

QList<ListRow> RowFeed::next(qsizetype items)
{
    QList<ListRow> rows;
    qsizetype now = 0;
    while (at < parts.size()) {
        Part &part = parts[at];
        if (!part.run) {
            join(rows, std::move(part.rows));
            ++at;
            continue;
        }
        Run &run = *part.run;
        const QList<Item> got =
            run.read < run.items.count ? run.items.read(Stretch{run.read, std::max(run.stretch, items - now)}) : QList<Item>();
        // A run that is empty, or was emptied since it was counted, shows that it has nothing.
        if (got.isEmpty() && run.read == 0)
            join(rows, run.make({}, 0));
        if (!got.isEmpty()) {
            join(rows, run.make(got, run.read));
            run.read += got.size();
            now += got.size();
            read += got.size();
        }
        if (got.isEmpty() || run.read >= run.items.count) {
            ++at;
            continue;
        }
        // The rows end with a run's items still to come, so that its last ones are what the
        // list scrolls to before it asks for more.
        if (now >= items)
            break;
    }
    return rows;
}

bool RowFeed::continues(const QList<ListRow> &rows, const QList<ListRow> &more)
{
    if (rows.isEmpty() || more.isEmpty())
        return false;
    const GridRow *last = rows.last().as<GridRow>();
    const GridRow *first = more.first().as<GridRow>();
    return last && first && last->key == first->key;
}

void RowFeed::join(QList<ListRow> &rows, QList<ListRow> more)
{
    if (continues(rows, more)) {
        std::get<GridRow>(rows.last().row).cells += more.first().as<GridRow>()->cells;
        more.removeFirst();
    }
    rows += std::move(more);
}
