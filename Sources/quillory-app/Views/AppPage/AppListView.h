#pragma once

#include "Model/Source.h"
#include "Views/AppPage/AppListPage.h"
#include "Views/Rows/ListPage.h"
#include "Views/Rows/RowFeed.h"

#include <optional>

class ItemQueries;
class ModelChanges;
class PhotoThumbLoader;
class QAction;

// The page of one source app: the head, then the body of its kind in groups, in one long list;
// its toolbar items open the app and offer the app's clean-up plan. Drawn again once per turn
// of the event loop when the index, the private marks, the counts or the day change.
class AppListView final : public ListPage {
    Q_OBJECT

public:
    // `demo` for the demo run's pictures of the Photos page.
    AppListView(const RowParts &rows, const AppListPage::Parts &parts, ModelChanges &changes, bool demo, Source source, QWidget *parent = nullptr);

    Source source() const { return page.source(); }
    // The Open item, visible while the app is installed, and the clean-up item, visible for the
    // apps that have one.
    QList<QAction *> toolbarActions() const override;

    void refresh();

private:
    ListRow head() const;
    RowFeed body() const;

    const ItemQueries &items;
    const AppListPage page;
    QAction *openAction;
    QAction *cleanupAction;
    // The Photos page's pictures, kept while the page lives: its grids are made anew with each update.
    PhotoThumbLoader *pictures;
};
