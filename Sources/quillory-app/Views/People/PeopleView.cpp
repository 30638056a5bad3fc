#include "Views/People/PeopleView.h"

#include "Model/PageRefresh.h"
#include "Views/People/PeoplePage.h"
#include "Views/Rows/Quiet.h"
#include "Views/Rows/RowFeed.h"
#include "Views/Rows/RowMetrics.h"
#include "Views/Rows/RowParts.h"

PeopleView::PeopleView(const RowParts &rows, const ItemQueries &items, const SourceStatus &sources, ModelChanges &changes, QWidget *parent)
    : ListPage(rows, PeoplePage::widest, parent), items(items), sources(sources), time(rows.time)
{
    setObjectName(QStringLiteral("peoplePage"));
    using Change = PageRefresh::Change;
    // The trails' day words change with the day, never with a tick alone.
    auto *refresher = new PageRefresh(changes, Change::content | Change::privacy | Change::day, [this] { refresh(); }, this);
    // The cards and the people their handles reach, counted in chats, mail, calls and meetings.
    refresher->setSources({Source::contacts, Source::messages, Source::mail, Source::calls, Source::calendar});
    refresh();
}

void PeopleView::refresh()
{
    auto page = std::make_shared<const PeoplePage>(items, sources, time);
    setTitles(PeoplePage::title(), PeoplePage::subtitle());
    QList<ListRow> rows;
    if (const std::optional<QString> &quiet = page->quiet())
        rows.append(Quiet::row(QStringLiteral("quiet"), *quiet));
    // The cards come a stretch at a time, as the list is scrolled to them.
    RowFeed more;
    more.add(page->cards(), RowMetrics::rowsStretch, [page](const QList<Item> &cards, qsizetype) {
        QList<ListRow> made;
        made.reserve(cards.size());
        for (const Item &card : cards)
            made.append(ListRow{page->row(card)});
        return made;
    });
    setRows(std::move(rows), std::move(more));
}

#include "moc_PeopleView.cpp"
