#pragma once

#include "Intents/IntentResult.h"
#include "Intents/QuilloryItem.h"

#include <qcoro/qcorotask.h>

// Open Item: opens the item in its own app through the desk, which finds it among what agents
// may see and logs the opening. The application itself is not brought forward.
struct OpenItemIntent {
    QuilloryItem item;

    // No value and no dialog; the desk's refusal otherwise ("Quillory can't find that item.").
    QCoro::Task<IntentResult> perform() const;
};
