#pragma once

#include <QJsonDocument>
#include <QString>

#include <optional>

// What opening the sync state files found: resume the stored engine state, or start a new zone.
struct CloudOpening {
    enum class Step { wait, newZone, resume };

    Step step = Step::newZone;
    // The sync engine's stored state, opaque to us.
    std::optional<QJsonDocument> state;
    // The generation tag of the zone the state belongs to.
    std::optional<QString> tag;

    bool operator==(const CloudOpening &) const = default;
};
