#pragma once

#include "Clock.h"
#include "Date.h"

#include <QDBusConnection>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Local notifications: requests that ring at a wall-clock time or after an interval, shown by
// the desktop's notification server (org.freedesktop.Notifications). The server schedules
// nothing, so the requests wait here, each armed on the process clock, and are kept in a file
// (mode 0600) so that they survive a restart: at start they are armed again, and a one-off
// request that fell due while the program was closed rings once then. They ring only while
// the program runs.
class Notifier : public QObject {
    Q_OBJECT
public:
    struct Trigger {
        // A wall-clock time of the machine's zone: on one day, or every day when `day` is none.
        std::optional<QDate> day;
        int hour = 0;
        int minute = 0;
        // Otherwise this many seconds after the request is added, once.
        std::optional<double> interval;

        static Trigger daily(int hour, int minute) { return Trigger{std::nullopt, hour, minute, std::nullopt}; }
        static Trigger on(QDate day, int hour, int minute) { return Trigger{day, hour, minute, std::nullopt}; }
        static Trigger after(double seconds) { return Trigger{std::nullopt, 0, 0, seconds}; }
        bool repeats() const { return !day && !interval; }
        bool operator==(const Trigger &) const = default;
    };

    struct Request {
        QString id;
        QString title;
        QString body;
        Trigger trigger;
        bool operator==(const Request &) const = default;
    };

    // A request waiting to ring, with the moment it rings next.
    struct Pending {
        Request request;
        Date fires;
        bool operator==(const Pending &) const = default;
    };

    // The server's well-known name and the sound hint every notification carries.
    static const QString service;
    static const QString sound;

    Notifier(const QDBusConnection &bus, const QString &file, QObject *parent = nullptr);

    // Reads the kept requests and arms them; one-offs already due ring now.
    void start();

    // Whether notifications can be shown: a server answers on the bus. No prompt exists here,
    // so this is the whole authorization.
    QCoro::Task<bool> allowed();

    // Adds the request, replacing a pending one of the same id. A wall-clock time that is already
    // past never rings; an interval rings after at least 1 second.
    void add(const Request &request);
    // Removes the pending request of that id; a shown notification stays on the server.
    void remove(const QString &id);

    // In the order they ring.
    QList<Pending> pending() const;

signals:
    // A request rang (its notification was sent to the server).
    void rang(const QString &id);

private:
    // Forgets the request and stops its timer; whether there was one.
    bool drop(const QString &id);
    void arm(const QString &id);
    void fire(const QString &id);
    void ring(const Request &request);
    void keep();

    QDBusConnection bus;
    const QString file;
    QHash<QString, Pending> requests;
    QHash<QString, Clock::TimerId> timers;
    // Set while the kept file could not be read: nothing is written over it.
    bool unreadable = false;
};
