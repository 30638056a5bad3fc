#pragma once

#include <QString>

// What a plan step throws when it cannot be done and nothing went wrong: the step ends skipped
// with why, the reason the user reads.
struct Skip {
    QString why;
};
