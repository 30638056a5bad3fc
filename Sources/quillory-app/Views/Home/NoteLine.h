#pragma once

#include "Model/Source.h"

#include <QString>

#include <optional>

// What a card says in place of its rows: the text, and the app a "Connect" button after it
// offers to connect, when there is one.
struct NoteLine {
    QString text;
    std::optional<Source> connect;

    // The note of a card whose app is off: its name, " is not connected.", and Connect.
    static NoteLine notConnected(Source source) { return {appName(source) + QStringLiteral(" is not connected."), source}; }

    bool operator==(const NoteLine &) const = default;
};
