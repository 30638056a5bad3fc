#pragma once

#include "Date.h"
#include "Intents/IntentResult.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Add Event, through the desk's Siri add: counted against the hourly budget and logged.
struct AddEventIntent {
    QString title;
    Date start;
    std::optional<Date> end;
    bool allDay = false;
    std::optional<QString> notes;

    // What add_event is given: "start", "notes" (empty without notes) and "end" only with an
    // end, in IntentDesk's zone; all day is said only by sending days alone.
    QJsonObject arguments() const;
    // The dialog "Added “title” to Calendar."; the desk's refusal otherwise.
    QCoro::Task<IntentResult> perform() const;
};
