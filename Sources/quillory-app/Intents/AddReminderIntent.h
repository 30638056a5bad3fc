#pragma once

#include "Date.h"
#include "Intents/IntentResult.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Add Reminder, through the desk's Siri add: counted against the hourly budget and logged.
struct AddReminderIntent {
    QString title;
    std::optional<Date> due;
    std::optional<QString> notes;

    // What add_reminder is given: "notes" always (empty without notes), "due" only with a due
    // date, in IntentDesk's zone.
    QJsonObject arguments() const;
    // The dialog "Added “title” to Reminders."; the desk's refusal otherwise.
    QCoro::Task<IntentResult> perform() const;
};
