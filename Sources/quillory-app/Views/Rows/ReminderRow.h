#pragma once

#include "Date.h"
#include "Model/Item.h"

#include <QString>

class AppModel;

// An open reminder as a row, wherever the window lists one: the list's dot on the title's
// baseline, the title in up to two lines over the note and the list, and the due wording at the
// trailing end, red once overdue. A click opens Reminders; dragged onto a day it becomes a time
// block.
struct ReminderRow {
    Item reminder;
    // The due wording at the trailing end.
    bool showDue = false;
    // The list's name in the detail line.
    bool showList = false;

    static inline const QString help = QStringLiteral("Open Reminders");

    // The note line and, with showList, the list, joined by " · "; empty when none is.
    QString detail() const;
    // The due wording against `now`; empty without showDue or a due date.
    QString due(Date now) const;

    bool operator==(const ReminderRow &) const = default;
};
