#include "Views/Search/SearchResultsPage.h"

#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"

SearchResultsPage::SearchResultsPage(const ItemQueries &items, const SourceStatus &sources, QString query)
    : sources(&sources), query(std::move(query)), found(droppingFinderCopies(items.found(this->query, limit)))
{
}

QString SearchResultsPage::title() const
{
    return QStringLiteral("Search");
}

QString SearchResultsPage::subtitle() const
{
    return QString::number(found.size()) + (found.size() == 1 ? QStringLiteral(" match") : QStringLiteral(" matches"));
}

std::optional<QString> SearchResultsPage::emptyLine() const
{
    if (!found.isEmpty())
        return std::nullopt;
    if (!sources->enabled().isEmpty())
        return QStringLiteral("No matches for \u201c") + query + QStringLiteral("\u201d.");
    return QStringLiteral("Nothing is connected yet, so there is nothing to search.");
}

QList<SearchResultsPage::Group> SearchResultsPage::groups() const
{
    QHash<Source, QList<Item>> bySource;
    for (const Item &item : found)
        bySource[item.source].append(item);
    QList<Group> groups;
    for (Source source : SourceInfo::allCases()) {
        auto items = bySource.find(source);
        if (items == bySource.end())
            continue;
        if (source == Source::calendar) {
            // Undated events after every dated one.
            std::stable_sort(items->begin(), items->end(), [](const Item &a, const Item &b) {
                if (!a.start || !b.start)
                    return a.start.has_value() && !b.start.has_value();
                return *a.start < *b.start;
            });
        }
        groups.append(Group{source, std::move(*items)});
    }
    return groups;
}
