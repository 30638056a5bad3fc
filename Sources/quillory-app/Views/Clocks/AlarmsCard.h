#pragma once

#include "Date.h"
#include "Model/Clocks/KAlarm.h"
#include "Model/Clocks/KTimer.h"
#include "Views/Parts/CardBody.h"
#include "Views/Parts/MenuEntry.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class ClockStore;
class DisplayTime;
class ItemActions;
class TaskQueue;

// The Home card "Alarms & timers" worked out without a window: the preset timers, the notice
// when nothing may ring, the last two timers, the alarms that fit a line count, and what each
// button, switch and menu entry does. Store calls that take time run as tasks of the queue.
class AlarmsCard {
public:
    // One running timer as it reads at a moment.
    struct TimerLine {
        QString title;
        QString detail;
        bool done = false;
        QString left;
        // The part of the length still to run, 0 to 1.
        double fraction = 0;
        bool operator==(const TimerLine &) const = default;
    };
    struct AlarmLine {
        QString time;
        QString detail;
        bool on = false;
        bool operator==(const AlarmLine &) const = default;
    };
    enum class Tail : quint8 { none, addRow, note };

    static const QList<double> quick;
    static const QList<double> longer;

    // What the card reads and acts through.
    struct Parts {
        ClockStore &clocks;
        const DisplayTime &time;
        TaskQueue &tasks;
        ItemActions &actions;
    };

    AlarmsCard(const Parts &parts, int budget);

    CardBody::Lines lines() const;
    std::optional<QString> footer(int lines) const;
    // Whether the longer presets show under the quick ones.
    bool showsLonger(int lines) const;
    // Whether the notice that nothing can ring shows, with its "Turn on".
    bool ringingOff() const { return canRing == false; }
    // The last two timers of the store, in its order.
    QList<KTimer> shownTimers() const { return timers; }
    QList<KAlarm> shownAlarms(int lines) const;
    Tail tail(int lines) const;

    static TimerLine timerLine(const KTimer &timer, Date at);
    AlarmLine alarmLine(const KAlarm &alarm) const;
    // "Every day", "Once, " and the day it rings next, or "Once" for one switched off.
    static QString schedule(const KAlarm &alarm, Date next, Date now);
    static QString presetLabel(double minutes);
    static QString presetTip(double minutes);
    // What the editor proposes: the next 07:00 after now on the machine's clock.
    static QDateTime proposed(Date now);

    QList<MenuEntry> timerMenu(const KTimer &timer) const;
    QList<MenuEntry> alarmMenu(const KAlarm &alarm) const;

    void startTimer(double minutes, const QString &label = QString()) const;
    void stopTimer(const QString &id) const;
    void startAgain(const KTimer &timer) const;
    void setAlarm(const QString &id, bool on) const;
    void setDaily(const QString &id, bool daily) const;
    void deleteAlarm(const QString &id) const;
    void addAlarm(int hour, int minute, const QString &label, bool daily) const;
    void turnOn() const;
    void openClock() const;

private:
    Parts parts;
    int budget;
    QList<KTimer> timers;
    QList<KAlarm> alarms;
    std::optional<bool> canRing;
    Date now;
};
