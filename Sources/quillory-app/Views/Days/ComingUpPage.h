#pragma once

#include "Date.h"
#include "Model/Item.h"
#include "Model/ItemPages.h"

#include <QList>
#include <QString>

#include <optional>

class DayQueries;
class SourceStatus;

// The Coming up page, worked out from the model each time it is drawn: the days from the day
// after tomorrow to two weeks after it, a day with events or reminders as a block of rows, a run
// of empty days as one line, and a way to the Calendar page when more events lie further out.
// The days' rows are found at once and their items read as they are shown.
class ComingUpPage {
public:
    static constexpr int first = 2;
    static constexpr int last = 15;
    // The further-out count counts the events from this day on, up to `until`.
    static constexpr int furtherFrom = 14;
    static constexpr int until = 120;
    static constexpr int widest = 760;

    struct Block {
        enum class Kind : quint8 { day, empty };
        Kind kind = Kind::day;
        // A day's offset, or a run's first and last; equal for a day and a single empty day.
        int first = 0;
        int last = 0;
        Date day;
        // A day's rows: its events', then its open reminders'.
        QList<qint64> rows;

        // What the page lists it by: a day's offset, an empty run's first offset negated.
        int identity() const { return kind == Kind::day ? first : -first; }
        // A day, or a single empty day, takes time blocks.
        bool takesBlocks() const { return first == last; }
        bool operator==(const Block &) const = default;
    };

    static inline const QString pageTitle = QStringLiteral("Coming up");
    static inline const QString connectLine = QStringLiteral("Connect Calendar and Reminders to see what is coming.");
    static inline const QString nothingPlanned = QStringLiteral("Nothing planned");

    ComingUpPage(const DayQueries &dayQueries, const SourceStatus &sources);

    QString title() const { return pageTitle; }
    QString subtitle() const;
    // Only when neither Calendar nor Reminders is connected.
    bool prompt() const { return noSources; }
    const QList<Block> &blocks() const { return made; }
    // The rows of the day blocks, each day's events then its reminders, read a stretch at a time;
    // each group's head is its block's place in blocks().
    Sections<qsizetype> rows() const;
    // The days an empty block names: a weekday, or the first and the last joined by " to ".
    QString days(const Block &block) const;
    // The further-out button's text; none without Calendar or events out there.
    std::optional<QString> furtherOut() const;

private:
    QList<Block> makeBlocks() const;

    const DayQueries &dayQueries;
    bool noSources = false;
    QList<Block> made;
    int further = 0;
};
