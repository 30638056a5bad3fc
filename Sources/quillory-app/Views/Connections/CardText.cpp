/*
 * Makes the labels, status lines and links that the connection cards share, and colours them by
 * tone. Fonts start from the new widget's own font, with only size and weight changed. Tones
 * become palette colours, which setTone() writes into the widget at the moment of the call.
 */
#include "Views/Connections/CardText.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/ElidedLabel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {

QFont sized(QFont font, qreal size, QFont::Weight weight)
{
    // Pixel sizes are whole numbers, so 11.5 becomes 12 and 12.5 becomes 13.
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    return font;
}

} // namespace

QLabel *CardText::label(qreal size, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Names and texts appear literally, even if they contain something that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(sized(label->font(), size, weight));
    return label;
}

ElidedLabel *CardText::statusLine(qreal size, QWidget *parent)
{
    auto *line = new ElidedLabel(0.85, parent);
    line->setFont(sized(line->font(), size, QFont::Normal));
    return line;
}

QPushButton *CardText::link(qreal size, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(sized(button->font(), size, QFont::Normal));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
    setTone(button, ConnectionsPage::Tone::tint);
    return button;
}

QColor CardText::color(const QPalette &palette, ConnectionsPage::Tone tone)
{
    switch (tone) {
    case ConnectionsPage::Tone::primary: return Color::primary(palette);
    case ConnectionsPage::Tone::secondary: return Color::secondary(palette);
    case ConnectionsPage::Tone::tertiary: return Color::tertiary(palette);
    case ConnectionsPage::Tone::tint: return Color::accent(palette);
    // Green and orange are fixed colours; the other tones follow the palette passed in.
    case ConnectionsPage::Tone::green: return QColor(0x34, 0xC7, 0x59);
    case ConnectionsPage::Tone::orange: return QColor(0xFF, 0x95, 0x00);
    }
    // Reached only by a value outside the enumeration.
    return Color::primary(palette);
}

// A widget that has no parent yet takes its tone from the application's palette. Nothing recolours
// it later, so a change of palette or parent needs another call.
void CardText::setTone(QWidget *widget, ConnectionsPage::Tone tone)
{
    // The tone comes from the surroundings' colours, never from a tone set before.
    const QColor shown = color(widget->parentWidget() ? widget->parentWidget()->palette() : QGuiApplication::palette(), tone);
    QPalette palette = widget->palette();
    // Labels draw their text with WindowText and buttons with ButtonText; setting both lets one
    // function serve either kind.
    palette.setColor(QPalette::WindowText, shown);
    palette.setColor(QPalette::ButtonText, shown);
    widget->setPalette(palette);
}
