#pragma once

#include "Date.h"
#include "Model/Clocks/KAlarm.h"
#include "Model/Clocks/KTimer.h"
#include "Model/Observed.h"
#include "Notifier.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Defaults;

// The world clocks, alarms and timers: kept in the user defaults ("clock.cities",
// "clock.alarms", "clock.timers") and changed only through the operations below. Alarms and
// timers ring as local notifications while ringing is allowed. A demo store starts from a
// fixed set and reads, writes and rings nothing.
class ClockStore : public QObject {
    Q_OBJECT
    QUILLORY_OBSERVED(QStringList, cities, setCities);
    QUILLORY_OBSERVED(QList<KAlarm>, alarms, setAlarms);
    QUILLORY_OBSERVED(QList<KTimer>, timers, setTimers);
    // None until the first check has ended.
    QUILLORY_OBSERVED_CUSTOM(std::optional<bool>, canRing, setCanRing);

public:
    static const QStringList fallbackCities;

    // Outside demo mode the notifier is needed; the store starts it and checks whether it may ring.
    ClockStore(bool demo, Defaults &defaults, std::unique_ptr<Notifier> notifier, QObject *parent = nullptr);
    ~ClockStore() override;

    bool demo() const { return demoRun; }

    void tidy(Date now);
    // Identifiers and labels are taken by value: a caller may pass one that lives in the list
    // being changed.
    void addCity(QString zone);
    void removeCity(QString zone);
    void moveCityToTop(QString zone);

    QCoro::Task<void> addAlarm(int hour, int minute, QString label, bool daily);
    QCoro::Task<void> setAlarm(QString id, bool on);
    QCoro::Task<void> setDaily(QString id, bool daily);
    void deleteAlarm(QString id);
    Date nextRing(const KAlarm &alarm, Date now) const;

    QCoro::Task<void> startTimer(double minutes, QString label);
    void cancelTimer(QString id);

    static QString length(double seconds);
    static QString remaining(const KTimer &timer, Date at);

    // The stored forms, exactly as written.
    static QByteArray encode(const QList<KAlarm> &alarms);
    static QByteArray encode(const QList<KTimer> &timers);


private:
    void loadStored();
    std::optional<QStringList> clockAppCities() const;
    void save();
    // The next ring of a one-off alarm at hour:minute after now.
    static Date oneOffRing(int hour, int minute, Date now);
    // Reads whether notifications may be shown now.
    QCoro::Task<void> checkRing();
    QCoro::Task<bool> ask();
    QCoro::Task<void> schedule(KAlarm alarm);
    QCoro::Task<void> schedule(KTimer timer);
    // Adds the request of the alarm or timer as it stands.
    void post(const KAlarm &alarm);
    void post(const KTimer &timer);
    void removePending(const QString &id);
    // Gives every armed alarm and running timer its request.
    void scheduleAll();

    const bool demoRun;
    Defaults &defaults;
    std::unique_ptr<Notifier> notifier;
    // A stored list that did not decode whole: its key is not written again until the list
    // changes, so the part that could not be read is not lost by an unrelated save.
    bool alarmsHeld = false;
    bool timersHeld = false;
    QList<KAlarm> readAlarms;
    QList<KTimer> readTimers;
};
