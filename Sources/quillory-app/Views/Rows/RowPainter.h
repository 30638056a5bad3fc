#pragma once

#include <QFont>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QStyleOptionViewItem>

#include <optional>

class QPainter;
struct ListRow;

// Paints one kind of row of a row list. The rows of items and people share one shape, which
// the base lays out and draws: a rounded shape lit behind the row, a leading mark, the title
// over an optional second line, and an optional trailing text.
class RowPainter {
public:
    virtual ~RowPainter() = default;

    // `area` is the row's own part of the list's width.
    virtual void paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const = 0;
    virtual qreal height(const ListRow &row, qreal width) const = 0;

    // The keyboard's ring in the accent, inside a rounded shape of that corner, so that it is
    // never clipped by the shape's rectangle.
    static void paintRing(QPainter &painter, const QRectF &shape, qreal corner, const QPalette &palette);

protected:
    // What a row of the common shape shows.
    struct Lines {
        QString title;
        QFont titleFont;
        // None when empty.
        QString second;
        // Shown at the right end when set, even when empty, with `trailGap` before it.
        std::optional<QString> trail;
        // The leading mark's size, the row's inset left and right, the space between the lines.
        qreal mark = 0;
        qreal insetX = 0;
        qreal lineGap = 0;
        qreal trailGap = 0;
    };

    // The row's height: the mark or the lines, whichever is taller, and the inset above and below.
    static qreal linesHeight(const Lines &lines);
    // The lit shape, inside the row's outer margins: the accent when selected, the faint primary
    // under the pointer, nothing otherwise; with the focus ring on the keyboard's row. Answers the
    // shape's rectangle.
    static QRectF paintShape(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, bool selected);
    // The keyboard's row is ringed in the accent along its shape's edge, so that it reads apart
    // from the pointer's faint fill; other rows get nothing.
    static void paintFocus(QPainter &painter, const QRectF &shape, const QStyleOptionViewItem &option);
    // The lit shape, the trail and the lines; answers where the mark goes.
    static QRectF paintLines(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const Lines &lines, bool selected);
};
