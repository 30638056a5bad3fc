#pragma once

#include "Model/ItemPages.h"

#include <optional>

class ItemQueries;
class SourceStatus;

// What the search page shows for one search text: the matches the user may see, their count
// and the groups by source app in the fixed order of the sources. The index is searched once,
// when it is made, for what files each match under its app; the items themselves are read a
// stretch at a time, as the page shows them. A new drawing makes a new one.
class SearchResultsPage {
public:
    // The most text matches asked of the index; the guests' events come on top.
    static constexpr int limit = 200;

    // One app's matches: where they begin among the page's matches, and how many there are.
    struct Group {
        Source source;
        qsizetype first = 0;
        qsizetype count = 0;
        bool operator==(const Group &) const = default;
    };

    // `query` as typed, blanks included.
    SearchResultsPage(const ItemQueries &items, const SourceStatus &sources, QString query);

    QString title() const;
    // The number of matches and "match" or "matches".
    QString subtitle() const;
    // Only when nothing matched: why.
    std::optional<QString> emptyLine() const;
    const QList<Group> &groups() const { return grouped; }
    // The matches group after group, each group in its own order.
    ItemPages matches() const;

private:
    const ItemQueries *items;
    const SourceStatus *sources;
    QString query;
    // The matches' rows in the order the page lists them.
    QList<qint64> rows;
    QList<Group> grouped;
};
