#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

// The small pieces both faces of the tray panel are made of.
namespace PanelParts {

// The red of late reminders and of problems, as an ink.
QColor red(const QPalette &palette);
// A label of plain text in that font and ink.
QLabel *label(const QString &text, const QFont &font, QColor (*ink)(const QPalette &), QWidget *parent, bool wrap = false);
// Puts the widget into the column with its own insets.
void inset(QVBoxLayout *column, QWidget *widget, int left, int top, int right, int bottom);

} // namespace PanelParts
