#pragma once

#include "Views/Rows/RowListView.h"

#include <QPointer>

// The one scrolling list of a page, however long: one painted view over a flat list of rows,
// headings and widgets, of which only the rows in view are drawn. Its column is inset 28 from
// the left and the right and at most `widest` wide, at the leading edge; runs of item and person
// rows stand on panels. New rows keep the place the list is scrolled to and the keyboard's row,
// by what the rows stand for.
class LongList final : public RowListView {
    Q_OBJECT

public:
    LongList(const RowParts &parts, int widest, QWidget *parent = nullptr);

    QRect contentRect(const QRect &row) const override;

    // A widget standing in the column `top` below the list's top, over space the rows leave for
    // it (leadHeight() of it), scrolling with them. Unlike a widget row it is kept whatever rows
    // are set, so what is typed in it and the keyboard's place in it stay.
    void setLead(QWidget *widget, int top);
    QWidget *leadWidget() const override { return lead; }
    // The lead's height at the column's width; 0 without one.
    int leadHeight() const;

signals:
    // The lead wants another height: the rows' space for it follows.
    void leadResized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void placeLead();

    int widest;
    QPointer<QWidget> lead;
    int leadTop = 0;
    // The height the rows were last told the lead has.
    int leadShown = -1;
};
