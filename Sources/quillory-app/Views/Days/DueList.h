#pragma once

#include "Model/Item.h"
#include "Views/Rows/ReminderRow.h"

#include <QList>
#include <QString>

#include <optional>

class DayQueries;
class SourceStatus;

// The "Due" section of a day page: the day's reminders with their due wording and list, and on
// Today the count of open reminders without a date, which leads to the Reminders page.
class DueList {
public:
    static inline const QString heading = QStringLiteral("Due");
    static inline const QString connectLine = QStringLiteral("Connect Reminders to see what is due.");

    DueList(const DayQueries &days, const SourceStatus &sources, const QList<Item> &reminders, bool isToday);

    int count() const { return int(shown.size()); }
    // No: the connect prompt stands in place of the list.
    bool connected() const { return remindersOn; }
    const QList<ReminderRow> &rows() const { return shown; }
    // The line of an empty list; none while there are reminders or Reminders is off.
    std::optional<QString> empty() const;
    // On Today, the number of open reminders without a date and " more with no date"; none
    // when there are none, on other days and while Reminders is off.
    std::optional<QString> more() const;

private:
    QList<ReminderRow> shown;
    bool isToday = false;
    bool remindersOn = false;
    int undated = 0;
};
