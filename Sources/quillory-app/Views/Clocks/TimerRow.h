#pragma once

#include "Model/Clocks/KTimer.h"
#include "Views/Clocks/AlarmsCard.h"
#include "Views/Clocks/ClockRow.h"

#include <QPointer>

class QToolButton;

// One running timer of the alarms card: a ring that empties as it runs, its title and end, the
// time left; drawn again every second on the process clock, for as long as the row lives.
// Under the pointer a stop button covers the time left.
class TimerRow final : public ClockRow {
    Q_OBJECT

public:
    TimerRow(const AlarmsCard &card, const KTimer &timer, QWidget *parent = nullptr);

    // The row as drawn last.
    const AlarmsCard::TimerLine &shown() const { return line; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void tick();

    AlarmsCard card;
    KTimer timer;
    AlarmsCard::TimerLine line;
    QToolButton *stop;
};
