#pragma once

#include "Views/Parts/ListPage.h"

#include <QPointer>

class AppModel;

// The search page: the matches of the search text grouped by app, each group built as it comes
// into view, or the line that says why there are none. Searched again on each change of the
// text and of the index.
class SearchResultsView final : public ListPage {
    Q_OBJECT

public:
    SearchResultsView(AppModel &model, QString query, QWidget *parent = nullptr);

    QString query() const { return text; }
    void setQuery(const QString &query);
    void refresh();

private:
    QPointer<AppModel> model;
    QString text;
};
