#pragma once

#include "Intents/IntentResult.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Search Quillory: puts the query into the main window's search. It does not go through the
// agent desk and does not wait for the application: it refuses at once while there is no
// model, and while quick hide is on. The Siri and Shortcuts switch does not apply.
struct SearchIntent {
    QString query;

    // No value and no dialog; the refusal otherwise.
    QCoro::Task<IntentResult> perform() const;
};
