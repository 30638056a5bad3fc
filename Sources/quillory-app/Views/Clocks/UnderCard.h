#pragma once

class QPoint;
class QRect;
class QSize;
class QWidget;

// Shows a popup of a card centred below the card's bottom edge, or above its top edge when the
// screen has no room below; the popup is deleted once it closes. A click outside closes it and
// goes nowhere else.
void showUnderCard(QWidget &popup, const QWidget &card);
// Where a popup of `size` goes for a card at `card` (global coordinates) on a screen whose room
// is `screen`: centred under the card when it fits there, else above it when it fits there,
// else as low as it fits; always moved sideways and up to lie within the room, as far as its
// size allows.
QPoint underCardPlace(const QSize &size, const QRect &card, const QRect &screen);
