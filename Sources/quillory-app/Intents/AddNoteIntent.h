#pragma once

#include "Intents/IntentResult.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Add Note, through the desk's Siri add: counted against the hourly budget and logged.
struct AddNoteIntent {
    QString title;
    std::optional<QString> body;

    // What add_note is given: "title", and "body" (empty without a text).
    QJsonObject arguments() const;
    // The dialog "Added “title” to Notes."; the desk's refusal otherwise.
    QCoro::Task<IntentResult> perform() const;
};
