#pragma once

#include "Model/Item.h"

#include <optional>

class ItemQueries;
class SourceStatus;

// What the search page shows for one search text: the matches the user may see, their count
// and the groups by source app in the fixed order of the sources. The index is searched once,
// when it is made; a new drawing makes a new one.
class SearchResultsPage {
public:
    // The most text matches asked of the index; the guests' events come on top.
    static constexpr int limit = 200;

    struct Group {
        Source source;
        QList<Item> items;
        bool operator==(const Group &) const = default;
    };

    // `query` as typed, blanks included.
    SearchResultsPage(const ItemQueries &items, const SourceStatus &sources, QString query);

    const QList<Item> &matches() const { return found; }
    QString title() const;
    // The number of matches and "match" or "matches".
    QString subtitle() const;
    // Only when nothing matched: why.
    std::optional<QString> emptyLine() const;
    QList<Group> groups() const;

private:
    const SourceStatus *sources;
    QString query;
    QList<Item> found;
};
