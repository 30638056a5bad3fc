#pragma once

#include "Date.h"
#include "Views/Parts/CardBody.h"
#include "Views/Parts/MenuEntry.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

class ClockStore;
class DisplayTime;
class ItemActions;

// The Home card "Clocks" worked out without a window: the machine's own time first, then the
// cities the clock store keeps, how many lines that takes, the rows for a line count with their
// texts, and what each click and menu entry does.
class ClocksCard {
public:
    struct Row {
        QString id;
        bool mac = false;
        // "This Mac", else the city of the identifier.
        QString name;
        QString detail;
        QString time;
        // The row whose zone the app's times are shown in: its time is tinted.
        bool shown = false;
        // The "Showing" badge: on the shown row while another zone than the machine's is in force.
        bool badge = false;
        QString tip;
        bool operator==(const Row &) const = default;
    };
    // What follows the rows.
    enum class Tail : quint8 { none, addRow, note };

    // What the card reads and acts through.
    struct Parts {
        ClockStore &clocks;
        DisplayTime &time;
        ItemActions &actions;
    };

    ClocksCard(const Parts &parts, int budget);

    CardBody::Lines lines() const;
    std::optional<QString> footer(int lines) const;
    QList<Row> rows(int lines) const;
    Tail tail(int lines) const;
    // The places the finder leaves out: the machine's zone and every kept city.
    QSet<QString> skip() const;
    // The row of one identifier as it reads now.
    Row row(const QString &id, bool mac) const;

    QList<MenuEntry> menu(const Row &row) const;
    // A click on a row: back to the machine's time from its own row or the shown one, else that
    // city's time.
    void click(const Row &row) const;
    void add(const QString &zone) const;
    void openClock() const;

    // The second line of a city's row: the day there and its difference from the machine's time.
    static QString detail(const QTimeZone &zone, const QTimeZone &machine, Date now);
    // The zone an identifier names, else the machine's.
    static QTimeZone zoneOf(const QString &id);
    static QString machineID();

private:
    void copyTime(const Row &row) const;
    void remove(const Row &row) const;

    Parts parts;
    int budget;
    QStringList cities;
    Date now;
    bool overridden;
    // The identifier of the shown row's zone.
    QString shownID;
};
