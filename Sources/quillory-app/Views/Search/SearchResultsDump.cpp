/*
 * Writes search results as a JSON object of title, subtitle, empty line and groups, where each
 * group keeps the order the results give it and holds its source's raw value with its items.
 */
#include "Views/Search/SearchResultsDump.h"

#include "Views/Parts/PageDump.h"
#include "Views/Search/SearchResults.h"

QJsonObject dump(const SearchResults &results)
{
    QJsonArray groups;
    for (const SearchResults::Group &group : results.groups())
        groups.append(QJsonObject{{QStringLiteral("source"), rawValue(group.source)}, {QStringLiteral("items"), PageDump::items(group.items)}});
    return QJsonObject{{QStringLiteral("title"), results.title()},
                       {QStringLiteral("subtitle"), results.subtitle()},
                       {QStringLiteral("emptyLine"), PageDump::text(results.emptyLine())},
                       {QStringLiteral("groups"), groups}};
}
