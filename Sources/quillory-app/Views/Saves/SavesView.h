#pragma once

#include "Views/Rows/ListPage.h"
#include "Views/Saves/SavesPage.h"

class ModelChanges;
class PhotoThumbLoader;

// The Saves page: each app's block of saved things, a heading over its rows, in one long list,
// then the tiles of the apps that keep their saved things inside themselves, then the note to
// connect an app. Drawn again once per turn of the event loop when the index, the connected
// apps, the private marks or the demo's view of Brindle change. In a demo run it scrolls to the
// part the scenario checks name, bringing it to the bottom edge.
class SavesView final : public ListPage {
    Q_OBJECT

public:
    // `demo` for the demo run's pictures of the favourite photos.
    SavesView(const RowParts &rows, const SavesPage::Parts &parts, ModelChanges &changes, bool demo, QWidget *parent = nullptr);

    void refresh();
    // Scrolls so that the part with that key ends at the bottom edge of the view; nothing for a
    // key no part has.
    void scrollTo(const QString &key);
    void checkScrolls(const QString &key) override { scrollTo(key); }

private:
    ListRow ownApps() const;

    const SavesPage page;
    // The pictures of the favourite photos, kept across updates.
    PhotoThumbLoader *pictures;
};
