#pragma once

#include "Views/Parts/LazyColumn.h"

#include <QScrollArea>

class QAction;
class QVBoxLayout;

// The frame of a page of grouped lists: a vertical scroll area holding a column padded 28 left
// and right and 20 top and bottom, at most `widest` wide at the leading edge, of fixed parts
// first (a head, an empty-state line) and then the groups, built as they come into view. The
// page's title and subtitle go to the window's toolbar.
class ListPage : public QScrollArea {
    Q_OBJECT

public:
    explicit ListPage(int widest, QWidget *parent = nullptr);

    QString title() const { return pageTitle; }
    QString subtitle() const { return pageSubtitle; }
    LazyColumn &groups() const { return *lazy; }
    // The page's items for the window's toolbar, in order; the toolbar shows those visible.
    virtual QList<QAction *> toolbarActions() const { return {}; }

signals:
    void titleChanged();

protected:
    void setTitles(const QString &title, const QString &subtitle);
    // Replaces the fixed parts and the groups, keeping the place the page is scrolled to.
    void setContent(const QList<QWidget *> &fixedParts, QList<LazyColumn::Part> groupParts);

private:
    QVBoxLayout *fixed;
    LazyColumn *lazy;
    QString pageTitle;
    QString pageSubtitle;
};
