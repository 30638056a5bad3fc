#pragma once

#include "Views/Rows/ListPage.h"

class ItemQueries;
class ModelChanges;
class PageRefresh;
class SourceStatus;

// The search page: the matches of the search text grouped by app in one long list, or the line
// that says why there are none. Searched again once per turn of the event loop when the text, the
// index or the private marks change.
class SearchResultsView final : public ListPage {
    Q_OBJECT

public:
    SearchResultsView(const RowParts &rows, const ItemQueries &items, const SourceStatus &sources, ModelChanges &changes, QString query,
                      QWidget *parent = nullptr);

    std::optional<QString> searchText() const override { return text; }
    void setSearchText(const QString &query) override;
    void refresh();

private:
    const ItemQueries &items;
    const SourceStatus &sources;
    QString text;
    PageRefresh *refreshes;
};
