#pragma once

#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QWidget>

// The faint rounded card the Home cards, day blocks and the add line sit on: a fill behind the
// content and a hairline border over it; a lit panel is a little stronger. It adds no margin:
// the content pads itself.
class Panel : public QWidget {
    Q_OBJECT
public:
    // Takes the content into the panel, filling it.
    Panel(QWidget *content, qreal radius, bool lit, QWidget *parent = nullptr);

    qreal radius() const { return cornerRadius; }
    bool lit() const { return isLit; }
    void setLit(bool lit);

    // For painted rows: the fill before the content, the border after it.
    static void paintFill(QPainter &painter, const QRectF &rect, qreal radius, bool lit, const QPalette &palette);
    static void paintBorder(QPainter &painter, const QRectF &rect, qreal radius, bool lit, const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    qreal cornerRadius;
    bool isLit;
    QWidget *border;
};
