#include "Views/Search/SearchResultsView.h"

#include "Model/AppModel.h"
#include "Views/Parts/ItemList.h"
#include "Views/Parts/RowsPanel.h"
#include "Views/Parts/SectionHead.h"
#include "Views/Rows/PersonRow.h"
#include "Views/Search/SearchResults.h"

#include <QLabel>

namespace {

constexpr int rowEstimate = 48;

QWidget *groupOf(AppModel &model, const SearchResults::Group &group)
{
    QAbstractItemView *list = nullptr;
    if (group.source == Source::contacts) {
        auto *people = new PersonList(model);
        QList<PersonRow> rows;
        for (const Item &contact : group.items)
            rows.append(PersonRow{contact, std::nullopt});
        people->setRows(rows);
        list = people;
    } else {
        // Event and reminder rows join here; until then every match is an item row.
        auto *items = new ItemList(model);
        QList<ItemRow> rows;
        for (const Item &item : group.items)
            rows.append(ItemRow{item});
        items->setRows(rows);
        list = items;
    }
    auto *head = new SectionHead({appName(group.source), bundleID(group.source), std::nullopt, group.items.size()});
    return RowsPanel::group(head, RowsPanel::panel(list));
}

} // namespace

SearchResultsView::SearchResultsView(AppModel &model, QString query, QWidget *parent) : ListPage(760, parent), model(&model), text(std::move(query))
{
    for (auto signal : {&AppModel::revisionChanged, &AppModel::enabledChanged, &AppModel::privateIDsChanged, &AppModel::privateHandlesChanged,
                        &AppModel::unlockedUntilChanged})
        connect(&model, signal, this, &SearchResultsView::refresh);
    refresh();
}

void SearchResultsView::setQuery(const QString &query)
{
    if (query == text)
        return;
    text = query;
    refresh();
}

void SearchResultsView::refresh()
{
    if (!model)
        return;
    const SearchResults results(*model, text);
    setTitles(results.title(), results.subtitle());
    QList<QWidget *> fixed;
    if (const std::optional<QString> line = results.emptyLine()) {
        QLabel *label = RowsPanel::muted(*line, 13);
        label->setObjectName(QStringLiteral("emptyLine"));
        label->setWordWrap(true);
        label->setContentsMargins(0, 8, 0, 8);
        fixed.append(label);
    }
    QList<LazyColumn::Part> parts;
    AppModel &to = *model;
    for (const SearchResults::Group &group : results.groups())
        parts.append({[&to, group] { return groupOf(to, group); }, int(group.items.size()) * rowEstimate + 48});
    setContent(fixed, parts);
}

#include "moc_SearchResultsView.cpp"
