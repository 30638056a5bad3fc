#pragma once

#include "Model/Place.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class ModelChanges;
class Navigation;
class Page;
class QAction;

// The page of the page area: the search results while a search is typed (anything besides
// blanks, passed on as typed), else the page of the model's pane, Home when there is none; the
// page table says which page that is. A page is kept while the choice stays the same (the
// search page takes each new text) and made anew when it changes; its title, subtitle and
// toolbar items are handed on. The page left is hidden at once and deleted only after the event
// that moved away is over.
class PageArea final : public QWidget {
    Q_OBJECT

public:
    struct Parts {
        ModelChanges &changes;
        Navigation &navigation;
        // Makes the page of a place.
        std::function<Page *(const Place &)> make;
    };

    explicit PageArea(Parts parts, QWidget *parent = nullptr);

    Page *page() const;
    QString title() const;
    QString subtitle() const;
    QList<QAction *> toolbarActions() const;

signals:
    // The title, the subtitle or the toolbar items changed.
    void pageChanged();

private:
    // How soon to look again while a loop inside an event (a menu's, a drag's) still runs.
    static constexpr int laterMs = 50;

    void follow();
    void letGo();

    Navigation &navigation;
    std::function<Page *(const Place &)> make;
    // The place whose page is shown.
    std::optional<Place> current;
    QPointer<Page> shown;
    // Pages left, hidden, waiting to be deleted.
    QList<QPointer<Page>> leaving;
    QTimer sweep;
};
