#pragma once

#include "Model/Clocks/KAlarm.h"
#include "Views/Clocks/AlarmsCard.h"
#include "Views/Clocks/ClockRow.h"

class Switch;

// One alarm of the alarms card: the alarm symbol, its time over its label and schedule, and a
// switch that arms or disarms it.
class AlarmRow final : public ClockRow {
    Q_OBJECT

public:
    AlarmRow(const AlarmsCard &card, const KAlarm &alarm, QWidget *parent = nullptr);

    const AlarmsCard::AlarmLine &shown() const { return line; }
    Switch *toggle() const { return onOff; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AlarmsCard card;
    KAlarm alarm;
    AlarmsCard::AlarmLine line;
    Switch *onOff;
};
