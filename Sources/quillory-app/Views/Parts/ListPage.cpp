/*
 * Builds the page's nested layouts once and then swaps only their content. setContent empties and
 * refills the fixed part, hands the groups to the lazy column and puts the scroll position back,
 * while setTitles tells listeners of a new title.
 */
#include "Views/Parts/ListPage.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

ListPage::ListPage(int widest, QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *canvas = new QWidget;
    auto *row = new QHBoxLayout(canvas);
    row->setContentsMargins(28, 20, 28, 20);
    auto *page = new QWidget(canvas);
    page->setMaximumWidth(widest);
    // The page takes the width up to its maximum; what is left over goes to the stretch after it,
    // which keeps the page at the leading edge.
    row->addWidget(page, 1, Qt::AlignTop);
    row->addStretch(0);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *fixedParts = new QWidget(page);
    fixed = new QVBoxLayout(fixedParts);
    fixed->setContentsMargins(0, 0, 0, 0);
    fixed->setSpacing(0);
    column->addWidget(fixedParts);
    lazy = new LazyColumn(*this, page);
    column->addWidget(lazy);
    column->addStretch(1);
    setWidget(canvas);
}

void ListPage::setTitles(const QString &title, const QString &subtitle)
{
    if (title == pageTitle && subtitle == pageSubtitle)
        return;
    pageTitle = title;
    pageSubtitle = subtitle;
    emit titleChanged();
}

void ListPage::setContent(const QList<QWidget *> &fixedParts, QList<LazyColumn::Part> groupParts)
{
    const int scrolled = verticalScrollBar()->value();
    // takeAt gives up the layout item but does not delete its widget, so both are deleted here.
    while (QLayoutItem *item = fixed->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QWidget *part : fixedParts)
        fixed->addWidget(part);
    // The value was read before this call because the bar clamps to its range, which changes with
    // the column; a shorter column leaves the page at its new end.
    lazy->setParts(std::move(groupParts));
    // The new column's height is known once the scroll area has laid it out.
    QTimer::singleShot(0, this, [this, scrolled] { verticalScrollBar()->setValue(scrolled); });
}

#include "moc_ListPage.cpp"
