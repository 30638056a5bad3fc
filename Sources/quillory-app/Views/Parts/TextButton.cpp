/*
 * Sets up a flat tool button and writes its label colour into its own palette as ButtonText.
 * setTrailing reads the colour back from there, so the symbol matches the text at the time of the
 * call.
 */
#include "Views/Parts/TextButton.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

TextButton::TextButton(const QString &text, qreal size, QFont::Weight weight, QColor (*ink)(const QPalette &), QWidget *parent)
    : QToolButton(parent)
{
    setText(text);
    setFont(pixelFont(size, weight));
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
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
    // The icon normally stands before the text; the reversed direction puts it after.
    setLayoutDirection(Qt::RightToLeft);
}

#include "moc_TextButton.cpp"
