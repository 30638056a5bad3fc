#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QAction;

// What the page area asks of every page: its title and subtitle for the window's toolbar, its
// own toolbar items, and, for a page that answers a search, the search text it shows.
class Page : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual QString title() const = 0;
    virtual QString subtitle() const { return {}; }
    // In order; the toolbar shows those visible.
    virtual QList<QAction *> toolbarActions() const { return {}; }
    // The search text shown; none for a page that answers none.
    virtual std::optional<QString> searchText() const { return std::nullopt; }
    // A new search text, as typed, for the page that shows one; the others are given none.
    virtual void setSearchText(const QString &) {}
    // The scenario checks' requests in a demo run, which the page area hands to the page it
    // shows: open the item of that id (none closes the one open), bring the part or row of that
    // key into view, and preview the file at that address among the files the page shows (none
    // closes the preview). A page with no such thing leaves them.
    virtual void checkOpens(const std::optional<QString> &) {}
    virtual void checkScrolls(const QString &) {}
    virtual void checkLooks(const std::optional<QUrl> &) {}

signals:
    // The title, the subtitle or the toolbar items changed.
    void changed();
};
