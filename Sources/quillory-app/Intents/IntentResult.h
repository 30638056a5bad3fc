#pragma once

#include <QString>

#include <optional>

// What an intent gives back when it ends: a value for the shortcut that ran it, and the
// sentence said or shown to the user.
struct IntentResult {
    std::optional<QString> value;
    std::optional<QString> dialog;
    bool operator==(const IntentResult &) const = default;
};
