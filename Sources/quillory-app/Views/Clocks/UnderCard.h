#pragma once

class QWidget;

// Shows a popup of a card centred below the card's bottom edge; the popup is deleted once it
// closes. A click outside closes it and goes nowhere else.
void showUnderCard(QWidget &popup, const QWidget &card);
