/*
 * Shows the matches of one search text as a list that is filled in stretches. Each refresh makes a
 * new SearchResultsPage, sets the titles from it, and gives setRows two things: the rows that
 * stand at once, which is the empty line if there is one, and a feed that makes the rows of the
 * matches as they are read. A new text only requests a refresh, while construction refreshes
 * directly.
 */
#include "Views/Search/SearchResultsView.h"

#include "Model/PageRefresh.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Rows/RowFeed.h"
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
    // The same text again asks for no search.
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
    // The line is present only when there are no matches, so it never stands above a group.
    if (const std::optional<QString> line = results.emptyLine()) {
        rows.append(ListRow{WidgetRow::kept(QStringLiteral("emptyLine"), *line, [](const QString &text) {
            QLabel *label = mutedLabel(text, 13);
            label->setObjectName(QStringLiteral("emptyLine"));
            label->setWordWrap(true);
            label->setContentsMargins(0, 8, 0, 8);
            return label;
        })});
    }
    // A heading needs the count of its whole group, though the stretch that opens it may hold only
    // part of the matches.
    QHash<Source, qsizetype> counts;
    for (const SearchResultsPage::Group &group : results.groups())
        counts.insert(group.source, group.count);
    // The matches come group after group, a stretch at a time: each group opens with its app's
    // heading where its first match comes, and the one before it closes with its space.
    RowFeed more;
    // The feed is read after refresh has returned, so the counts are captured by copy. `last`
    // lives on in the function between stretches, which must therefore come in order: if one
    // stretch ends among the contacts and the next begins with more of them, no second heading is
    // made.
    more.add(results.matches(), RowMetrics::rowsStretch,
             [this, counts, last = std::optional<Source>()](const QList<Item> &matches, qsizetype) mutable {
                 // Looked up once for the whole stretch and shared by its events, not once for
                 // each event.
                 const EventRow::People people = EventRow::peopleOfEventsAmong(items, matches);
                 QList<ListRow> rows;
                 for (const Item &item : matches) {
                     if (item.source != last) {
                         // Nothing has come before the first group, so it opens without a space.
                         if (last)
                             rows.append(ListRow{SpaceRow{RowMetrics::groupGap}});
                         last = item.source;
                         rows.append(ListRow{HeadingRow{.style = HeadingRow::Style::app, .label = appName(item.source),
                                                        .bundleID = bundleID(item.source), .count = counts.value(item.source)}});
                         rows.append(ListRow{SpaceRow{RowMetrics::headingGap}});
                     }
                     // People, reminders and events have rows of their own kind; the rest share
                     // the plain item row.
                     switch (item.source) {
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
                 return rows;
             });
    // A group's closing space is made when the next one opens, so the last group gets its space
    // here. Without groups there is nothing to close.
    if (!results.groups().isEmpty())
        more.add({ListRow{SpaceRow{RowMetrics::groupGap}}});
    // Both are moved in: the local rows and feed are not used again.
    setRows(std::move(rows), std::move(more));
}

#include "moc_SearchResultsView.cpp"
