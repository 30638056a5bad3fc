#pragma once

#include "Model/Place.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppModel;
class Page;
class QAction;

// The page of the page area: the search results while a search is typed (anything besides
// blanks, passed on as typed), else the page of the model's pane, Home when there is none; the
// page table says which page that is. A page is kept while the choice stays the same (the
// search page takes each new text) and made anew when it changes; its title, subtitle and
// toolbar items are handed on.
class PageArea final : public QWidget {
    Q_OBJECT

public:
    explicit PageArea(AppModel &model, QWidget *parent = nullptr);

    Page *page() const;
    QString title() const;
    QString subtitle() const;
    QList<QAction *> toolbarActions() const;

signals:
    // The title, the subtitle or the toolbar items changed.
    void pageChanged();

private:
    void follow();

    AppModel &model;
    // The place whose page is shown.
    std::optional<Place> current;
    QPointer<Page> shown;
};
