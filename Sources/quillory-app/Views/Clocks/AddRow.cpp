/*
 * Paints a clickable row that ends a list: a symbol inside an outlined circle, then the label
 * beside it. The constructor hands the label to the button's text, tooltip and accessible name,
 * and a click runs the callback given there.
 */
#include "Views/Clocks/AddRow.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QPainter>

AddRow::AddRow(const QString &label, const QString &symbol, std::function<void()> add, QWidget *parent)
    : ClockRow(true, parent), symbol(symbol)
{
    setText(label);
    setToolTip(label);
    setAccessibleName(label);
    connect(this, &QAbstractButton::clicked, this, [add = std::move(add)] { add(); });
}

void AddRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF place = slot();
    const QRectF circle(place.center() - QPointF(11, 11), QSizeF(22, 22));
    const QColor ink = Color::secondary(palette());
    painter.setPen(QPen(Color::withOpacity(ink, 0.6), 1));
    // The outline is one wide and centred on its path, so half a unit is taken off each side to
    // keep the stroke inside the 22 by 22 square.
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    const int size = symbol == QLatin1String("plus") ? 10 : 11;
    const QPixmap picture = Symbols::pixmap(symbol, size, ink, devicePixelRatioF());
    // The target is measured in widget units and the source is the pixmap's full pixel rectangle,
    // so a picture made for a denser screen still fills the same square.
    painter.drawPixmap(QRectF(circle.center() - QPointF(size / 2.0, size / 2.0), QSizeF(size, size)), picture, picture.rect());

    const QRectF content = inner();
    painter.setFont(pixelFont(13));
    painter.setPen(ink);
    painter.drawText(content.adjusted(place.width() + 10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

#include "moc_AddRow.cpp"
