#pragma once

class QAbstractScrollArea;
class QWidget;

// Lays out at once the widgets from `changed` up to the scroll area that holds them, after its
// size hint changed. Left to the event loop, each nested layout is redone in a turn of its own,
// and the window is painted at every turn in a shape it is about to leave.
void layOutAtOnce(QWidget &changed, QAbstractScrollArea &area);
