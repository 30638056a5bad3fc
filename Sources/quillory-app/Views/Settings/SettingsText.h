#pragma once

#include "Views/Settings/SettingsPage.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

// How the Settings page sets its texts: the colour of each tone, followed as the appearance
// changes, and the callout font of its notes.
namespace SettingsText {

QColor color(const QPalette &palette, SettingsPage::Tone tone);
// Gives the widget's text the tone's colour, now and whenever the appearance changes; a later
// call replaces the tone.
void setTone(QWidget &widget, SettingsPage::Tone tone);
QFont callout(const QFont &body);

} // namespace SettingsText
