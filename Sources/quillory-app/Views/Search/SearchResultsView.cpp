#include "Views/Search/SearchResultsView.h"

#include "Model/PageRefresh.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Rows/RowMetrics.h"
#include "Views/Search/SearchResultsPage.h"

#include <QLabel>

SearchResultsView::SearchResultsView(const RowParts &rows, const ItemQueries &items, const SourceStatus &sources, ModelChanges &changes, QString query,
                                     QWidget *parent)
    : ListPage(rows, 760, parent), items(items), sources(sources), text(std::move(query))
{
    using Change = PageRefresh::Change;
    refreshes = new PageRefresh(changes, Change::content | Change::privacy, [this] { refresh(); }, this);
    refresh();
}

void SearchResultsView::setSearchText(const QString &query)
{
    if (query == text)
        return;
    text = query;
    // Texts set in one turn (the program's, a pause's and Return's) search once, with the last.
    refreshes->request();
}

void SearchResultsView::refresh()
{
    const SearchResultsPage results(items, sources, text);
    setTitles(results.title(), results.subtitle());
    QList<ListRow> rows;
    if (const std::optional<QString> line = results.emptyLine()) {
        rows.append(ListRow{WidgetRow::kept(QStringLiteral("emptyLine"), *line, [](const QString &text) {
            QLabel *label = mutedLabel(text, 13);
            label->setObjectName(QStringLiteral("emptyLine"));
            label->setWordWrap(true);
            label->setContentsMargins(0, 8, 0, 8);
            return label;
        })});
    }
    const QList<SearchResultsPage::Group> groups = results.groups();
    QList<Item> events;
    for (const SearchResultsPage::Group &group : groups) {
        if (group.source == Source::calendar)
            events += group.items;
    }
    const EventRow::People people = EventRow::peopleOf(items, events);
    for (const SearchResultsPage::Group &group : groups) {
        rows.append(ListRow{HeadingRow{.style = HeadingRow::Style::app, .label = appName(group.source), .bundleID = bundleID(group.source),
                                       .count = group.items.size()}});
        rows.append(ListRow{SpaceRow{RowMetrics::headingGap}});
        for (const Item &item : group.items) {
            switch (group.source) {
            case Source::contacts:
                rows.append(ListRow{PersonRow{item, std::nullopt}});
                break;
            case Source::reminders:
                rows.append(ListRow{ReminderRow{item, true, true}});
                break;
            case Source::calendar:
                rows.append(ListRow{EventRow::of(item, people, false, false, true)});
                break;
            default:
                rows.append(ListRow{ItemRow{item}});
                break;
            }
        }
        rows.append(ListRow{SpaceRow{RowMetrics::groupGap}});
    }
    setRows(std::move(rows));
}

#include "moc_SearchResultsView.cpp"
