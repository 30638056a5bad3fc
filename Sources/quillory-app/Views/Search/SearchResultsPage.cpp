/*
 * Searches the index once, in the constructor, and lays the matches out as one flat list of row
 * numbers with groups that point into it. Finder's copies are dropped first, then the matches are
 * sorted into their sources, and the groups follow the order of SourceInfo::allCases. The title,
 * count and empty line are read from that stored result, and matches turns the row numbers into
 * pages of items on request.
 */
#include "Views/Search/SearchResultsPage.h"

#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"

namespace {

// The matches less those that are Finder's copies of a file another app's match is.
QList<SearchMatch> droppingFinderCopies(QList<SearchMatch> found)
{
    QList<Item> items;
    items.reserve(found.size());
    for (const SearchMatch &match : std::as_const(found))
        items.append(match.item);
    // The overload for items decides which stay. The walk below relies on its answer keeping the
    // order of its input: with A, B, C found and A, C kept, A matches, B is compared with C and
    // removed, then C matches.
    const QList<Item> kept = droppingFinderCopies(items);
    qsizetype at = 0;
    found.removeIf([&](const SearchMatch &match) {
        if (at < kept.size() && kept.at(at).id == match.item.id) {
            ++at;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace

SearchResultsPage::SearchResultsPage(const ItemQueries &items, const SourceStatus &sources, QString query)
    : items(&items), sources(&sources), query(std::move(query))
{
    // The parameter has been moved from by now, so the member is read.
    QList<SearchMatch> found = droppingFinderCopies(items.matches(this->query, limit));
    QHash<Source, QList<SearchMatch>> bySource;
    for (SearchMatch &match : found)
        bySource[match.item.source].append(std::move(match));
    for (Source source : SourceInfo::allCases()) {
        auto matches = bySource.find(source);
        // A source without matches gets no group, so a group's count is at least 1.
        if (matches == bySource.end())
            continue;
        // Only calendar matches are sorted again; the others keep the order of the search.
        // Undated, 10:00, 9:00 becomes 9:00, 10:00, undated, and events that compare equal keep
        // their order.
        if (source == Source::calendar) {
            // Undated events after every dated one.
            std::stable_sort(matches->begin(), matches->end(), [](const SearchMatch &a, const SearchMatch &b) {
                if (!a.item.start || !b.item.start)
                    return a.item.start.has_value() && !b.item.start.has_value();
                return *a.item.start < *b.item.start;
            });
        }
        // Must come before the rows are appended, since the size so far is where the group begins:
        // groups of 3 and 2 matches get first 0 and first 3.
        grouped.append(Group{source, rows.size(), matches->size()});
        for (const SearchMatch &match : std::as_const(*matches))
            rows.append(match.row);
    }
}

QString SearchResultsPage::title() const
{
    return QStringLiteral("Search");
}

QString SearchResultsPage::subtitle() const
{
    return QString::number(rows.size()) + (rows.size() == 1 ? QStringLiteral(" match") : QStringLiteral(" matches"));
}

std::optional<QString> SearchResultsPage::emptyLine() const
{
    if (!rows.isEmpty())
        return std::nullopt;
    // With a source enabled the text itself found nothing; with none enabled the line speaks of
    // connecting instead.
    if (!sources->enabled().isEmpty())
        return QStringLiteral("No matches for \u201c") + query + QStringLiteral("\u201d.");
    return QStringLiteral("Nothing is connected yet, so there is nothing to search.");
}

ItemPages SearchResultsPage::matches() const
{
    return items->pagesOf(rows);
}
