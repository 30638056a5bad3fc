#pragma once

#include "Views/Home/HomeRow.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class QToolButton;

// A Home row, painted: the lead, the title over the second line, the trail at the right. A click
// runs the row's action; a secondary click shows the item menu, with the row's clear among its
// entries; while the pointer is over a row that can be cleared, its clear button stands where
// the trail was. Rows are never dragged.
class HomeRowView final : public QWidget {
    Q_OBJECT

public:
    HomeRowView(AppModel &model, HomeRow row, QWidget *parent = nullptr);

    const HomeRow &row() const { return shown; }
    // Shows another row in place, keeping the pointer's hover.
    void setRow(HomeRow row);
    bool hovered() const { return hover; }
    // The clear button; null for a row that cannot be cleared.
    QToolButton *clearButton() const { return clearer; }

    // Every row's height: the taller of the lead's frame and the two lines, with the insets.
    static qreal rowHeight();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setHover(bool on);
    void placeClearer();
    void paintLead(QPainter &painter, const QRectF &frame) const;

    QPointer<AppModel> model;
    HomeRow shown;
    bool hover = false;
    bool pressed = false;
    QToolButton *clearer = nullptr;
};
