/*
 * Writes the search page as a JSON object. The page holds its groups only as ranges, so each
 * group's items are read here from the shared matches, by its first index and count, in the order
 * of the groups.
 */
#include "Views/Search/SearchResultsPageDump.h"

#include "Views/Parts/PageDump.h"
#include "Views/Search/SearchResultsPage.h"

QJsonObject dump(const SearchResultsPage &results)
{
    const ItemPages matches = results.matches();
    QJsonArray groups;
    for (const SearchResultsPage::Group &group : results.groups()) {
        groups.append(QJsonObject{{QStringLiteral("source"), rawValue(group.source)},
                                  {QStringLiteral("items"), PageDump::items(matches.read(Stretch{group.first, group.count}))}});
    }
    return QJsonObject{{QStringLiteral("title"), results.title()},
                       {QStringLiteral("subtitle"), results.subtitle()},
                       {QStringLiteral("emptyLine"), PageDump::text(results.emptyLine())},
                       {QStringLiteral("groups"), groups}};
}
