#pragma once

#include "Date.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DisplayTime;

// What the display-zone picker shows, worked out without a window: the zones that can be found,
// how a typed query finds them, and the heading and rows for the display time's state and a query.
class ZoneList {
public:
    struct Row {
        QString id;
        // The given label ("Back to Mac time"), else the identifier's city.
        QString title;
        bool labelled = false;
        // The given detail, else the identifier's region; may be empty.
        QString detail;
        QString clock;
        QString offset;
        bool operator==(const Row &) const = default;
    };

    // The known zone identifiers in the system's order, less those without "/" and those
    // beginning "Etc/". Made once per process.
    static const QStringList &all();
    // The part after the last "/", underscores as spaces (America/New_York gives New York).
    static QString city(const QString &id);
    // Every part but the last, joined with " · ", underscores as spaces; empty for fewer than
    // two parts.
    static QString region(const QString &id);
    // The query with spaces and tabs trimmed at both ends.
    static QString trimmed(const QString &query);
    // Whether a trimmed, non-empty query finds the identifier: in its city, in the identifier,
    // or as its whole abbreviation at `at`, ignoring case by the locale's rules.
    static bool matches(const QString &id, const QString &query, Date at);
    // The first 10 identifiers of all() that the query finds, in that order.
    static QStringList found(const QString &query, Date at);

    ZoneList(const DisplayTime &time, const QString &query);

    // The heading: the display zone's city, and its time and offset.
    QString city() const { return headingCity; }
    QString line() const { return headingLine; }
    // "Back to Mac time" while another zone is in force, then the matches or the recent zones.
    QList<Row> rows() const { return shownRows; }
    // The sentence shown when a query finds nothing.
    std::optional<QString> nothingFound() const { return nothing; }
    // What Return picks: the first match of the query; none without one.
    std::optional<QString> first() const { return firstFound; }

private:
    QString headingCity;
    QString headingLine;
    QList<Row> shownRows;
    std::optional<QString> nothing;
    std::optional<QString> firstFound;
};
