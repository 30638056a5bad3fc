#include "Views/Rows/LongList.h"

#include "Views/Parts/RasterBands.h"
#include "Views/Rows/RowMetrics.h"

#include <QScrollBar>

LongList::LongList(AppModel &model, int widest, QWidget *parent) : RowListView(model, true, parent), widest(widest)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RasterBands::drawInBands(*verticalScrollBar());
    // Rows are as wide as the view, and their heights follow its width.
    setResizeMode(QListView::Adjust);
    // The page's own background, as behind any other page.
    viewport()->setBackgroundRole(QPalette::Window);
    setBackgroundRole(QPalette::Window);
}

QRect LongList::contentRect(const QRect &row) const
{
    const int width = std::max(0, std::min(row.width() - 2 * RowMetrics::pageMarginX, widest));
    return QRect(row.left() + RowMetrics::pageMarginX, row.top(), width, row.height());
}

#include "moc_LongList.cpp"
