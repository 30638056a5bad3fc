/*
 * Puts a padding row before and after a page's parts and hands them to the one long list that
 * fills the page. As rows, the padding scrolls with the content; the top one moves the first part
 * to index 1, which is what `firstPart` tells callers.
 */
#include "Views/Rows/ListPage.h"

#include "Views/Rows/LongList.h"
#include "Views/Rows/RowFeed.h"
#include "Views/Rows/RowMetrics.h"

#include <QVBoxLayout>

ListPage::ListPage(const RowParts &parts, int widest, QWidget *parent) : Page(parent), rows(new LongList(parts, widest, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rows);
}

void ListPage::setTitles(const QString &title, const QString &subtitle)
{
    // Titles that stay the same emit nothing, so a refresh can set them freely.
    if (title == pageTitle && subtitle == pageSubtitle)
        return;
    pageTitle = title;
    pageSubtitle = subtitle;
    emit changed();
}

void ListPage::setRows(QList<ListRow> parts)
{
    parts.prepend(ListRow{SpaceRow{RowMetrics::pageMarginY}});
    parts.append(ListRow{SpaceRow{RowMetrics::pageMarginY}});
    rows->updateRows(std::move(parts));
}

void ListPage::setRows(QList<ListRow> parts, RowFeed more)
{
    parts.prepend(ListRow{SpaceRow{RowMetrics::pageMarginY}});
    // The bottom padding goes to the feed and not to `parts`, where it would stand between the
    // first parts and those read later.
    more.add({ListRow{SpaceRow{RowMetrics::pageMarginY}}});
    rows->updateRows(std::move(parts), std::make_shared<RowFeed>(std::move(more)));
}

#include "moc_ListPage.cpp"
