#pragma once

#include "Date.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What the panel for picking a new world clock lists for a query, worked out without a window:
// the places ZoneList finds, less those to skip, at most eight, each with its region and time.
class CityFinder {
public:
    struct Row {
        QString id;
        QString city;
        // Empty for an identifier of one part.
        QString region;
        QString clock;
        bool operator==(const Row &) const = default;
    };

    static constexpr qsizetype shownAtMost = 8;

    // `at` is the moment the abbreviations and the times are read for.
    CityFinder(const QString &query, const QSet<QString> &skip, Date at);

    QList<Row> rows() const { return shownRows; }
    // The sentence shown when a query finds nothing that may be offered.
    std::optional<QString> nothingFound() const { return nothing; }
    // What Return picks: the first row; none without one.
    std::optional<QString> first() const;

private:
    QList<Row> shownRows;
    std::optional<QString> nothing;
};
