#pragma once

#include "Views/Connections/ConnectionsPage.h"

#include <QFont>

class ElidedLabel;
class QLabel;
class QPushButton;
class QWidget;

// The texts of the Connections page's cards: plain labels at a pixel size and weight, set in
// one of the page's tones, and the link-style buttons of the status lines.
namespace CardText {

QLabel *label(qreal size, QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);
// A card's status line: one line that shrinks to 85 % of its size, then is cut.
ElidedLabel *statusLine(qreal size, QWidget *parent = nullptr);
QPushButton *link(qreal size, QWidget *parent = nullptr);
QColor color(const QPalette &palette, ConnectionsPage::Tone tone);
void setTone(QWidget *widget, ConnectionsPage::Tone tone);

} // namespace CardText
