#include "Views/Detail/ListPaneShell.h"

#include "Views/Detail/DetailPaneView.h"
#include "Views/Parts/Motion.h"
#include "Views/Rows/GridRow.h"
#include "Views/Rows/RowMetrics.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

ListPaneShell::ListPaneShell(const DetailPaneView::Parts &parts, QWidget &filter, QWidget &list, std::function<void()> close, Entrance entrance, QWidget *parent)
    : QWidget(parent), parts(parts), close(std::move(close)), entrance(entrance), row(new QHBoxLayout(this)), filterBox(new QWidget(this)),
      divider(new QFrame(this))
{
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The filter stands over the list's column, inset as the list insets its rows: at the leading
    // edge, or across the width when it grows; the list keeps its own space above its first row.
    auto *filterRow = new QHBoxLayout(filterBox);
    filterRow->setContentsMargins(RowMetrics::pageMarginX, RowMetrics::pageMarginY, RowMetrics::pageMarginX, 0);
    const bool grows = filter.sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    filterRow->addWidget(&filter, 0, grows ? Qt::Alignment() : Qt::AlignLeft);
    // However wide the sidebar grows, the pane leaves the list room for a card of the grid at its
    // narrowest: the window's least width holds the three.
    list.setMinimumWidth(GridRow::cardMinimum + 2 * RowMetrics::pageMarginX + list.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(filterBox);
    column->addWidget(&list, 1);
    row->addLayout(column, 1);

    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->hide();
    row->addWidget(divider);
}

void ListPaneShell::setFilterShown(bool shown)
{
    filterBox->setVisible(shown);
}

bool ListPaneShell::filterShown() const
{
    return !filterBox->isHidden();
}

void ListPaneShell::setPane(const std::optional<Item> &item)
{
    if (!item) {
        if (detail) {
            row->removeWidget(detail);
            detail->deleteLater();
            detail = nullptr;
        }
        divider->hide();
        return;
    }
    if (detail) {
        detail->setItem(*item);
        return;
    }
    // The pane's close is the page's: it lets go of the pick, and the page takes the pane down.
    detail = new DetailPaneView(parts, *item, close, this);
    row->addWidget(detail);
    divider->show();
    if (entrance == Entrance::fade)
        Motion::fadeIn(*detail, 0.2);
}

#include "moc_ListPaneShell.cpp"
