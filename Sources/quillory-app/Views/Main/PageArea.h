#pragma once

#include "Model/Pane.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppModel;
class ListPage;
class QAction;

// The page of the page area: the search results while a search is typed, else the page of the
// model's pane. A page is kept while the choice stays the same (the search page takes each new
// text) and made anew when it changes; its title, subtitle and toolbar items are handed on.
class PageArea final : public QWidget {
    Q_OBJECT

public:
    // What the page area shows: the search results for a query, or a pane's page.
    struct Choice {
        std::optional<QString> query;
        Pane pane;
        bool operator==(const Choice &other) const { return query.has_value() == other.query.has_value() && (query || pane == other.pane); }
    };
    // A search with anything besides spaces and tabs shows the results for the text as typed;
    // otherwise the pane shows, Home when there is none.
    static Choice choose(const QString &search, const std::optional<Pane> &selection);

    explicit PageArea(AppModel &model, QWidget *parent = nullptr);

    QWidget *page() const { return shown; }
    QString title() const;
    QString subtitle() const;
    QList<QAction *> toolbarActions() const;

signals:
    // The title, the subtitle or the toolbar items changed.
    void pageChanged();

private:
    void follow();

    AppModel &model;
    std::optional<Choice> current;
    QWidget *shown = nullptr;
    QPointer<ListPage> list;
};
