#include "Views/Home/TextButton.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/KeyFocus.h"
#include "Views/Parts/PixelFont.h"

#include <QPainter>

TextButton::TextButton(const QString &text, qreal size, QFont::Weight weight, QColor (*ink)(const QPalette &), QWidget *parent)
    : QToolButton(parent)
{
    setText(text);
    setFont(pixelFont(size, weight));
    setAutoRaise(true);
    KeyFocus::reach(*this);
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    Color::ink(*this, ink);
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText, ink(colours));
    setPalette(colours);
}

void TextButton::setTrailing(const QString &symbol, qreal size)
{
    setIcon(Symbols::icon(symbol, palette().color(QPalette::ButtonText)));
    setIconSize(QSize(qRound(size), qRound(size)));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setLayoutDirection(Qt::RightToLeft);
}

void TextButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    KeyFocus::paintRing(painter, *this, QRectF(rect()), 5);
}

#include "moc_TextButton.cpp"
