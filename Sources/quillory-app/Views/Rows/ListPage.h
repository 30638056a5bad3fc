#pragma once

#include "Views/Parts/Page.h"
#include "Views/Rows/ListRow.h"

class LongList;
class RowFeed;
struct RowParts;

// A page of grouped lists: one long list, padded 20 above and below, whose column is at most
// `widest` wide at the leading edge. The page's title and subtitle go to the window's toolbar.
class ListPage : public Page {
    Q_OBJECT

public:
    ListPage(const RowParts &parts, int widest, QWidget *parent = nullptr);

    QString title() const override { return pageTitle; }
    QString subtitle() const override { return pageSubtitle; }
    LongList &list() const { return *rows; }
    // Where the first of the parts stands in the list: the page's top padding comes before it.
    static constexpr int firstPart = 1;

protected:
    void setTitles(const QString &title, const QString &subtitle);
    // The page's parts in order, keeping the place the page is scrolled to; parts that stand for
    // what the page shows are taken in place, so that the keyboard stays where it was.
    void setRows(QList<ListRow> parts);
    // As setRows, the page's parts being `parts` and then those of `more`, read as the list is
    // scrolled to them.
    void setRows(QList<ListRow> parts, RowFeed more);

private:
    LongList *rows;
    QString pageTitle;
    QString pageSubtitle;
};
