/*
 * Turns a tone into a colour, either once from a given palette with color() or as a palette
 * function handed to Color::ink with setTone(), and scales a body font down for notes.
 */
#include "Views/Settings/SettingsText.h"

#include "Views/Parts/Color.h"

#include <QWidget>

namespace {

// Ignores its palette; it has one so that setTone can pass it where Color::primary and the others
// go.
QColor orange(const QPalette &)
{
    return Color::orange();
}

} // namespace

QColor SettingsText::color(const QPalette &palette, SettingsPage::Tone tone)
{
    switch (tone) {
    case SettingsPage::Tone::plain: return Color::primary(palette);
    case SettingsPage::Tone::secondary: return Color::secondary(palette);
    case SettingsPage::Tone::tertiary: return Color::tertiary(palette);
    case SettingsPage::Tone::orange: return Color::orange();
    }
    return Color::primary(palette);
}

void SettingsText::setTone(QWidget &widget, SettingsPage::Tone tone)
{
    switch (tone) {
    case SettingsPage::Tone::plain: Color::ink(widget, Color::primary); return;
    case SettingsPage::Tone::secondary: Color::ink(widget, Color::secondary); return;
    case SettingsPage::Tone::tertiary: Color::ink(widget, Color::tertiary); return;
    case SettingsPage::Tone::orange: Color::ink(widget, orange); return;
    }
}

QFont SettingsText::callout(const QFont &body)
{
    QFont font = body;
    // A 13 point body gives 12 points.
    font.setPointSizeF(body.pointSizeF() * 12.0 / 13.0);
    return font;
}
