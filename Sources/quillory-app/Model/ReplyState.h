#pragma once

#include <QString>

// Where one reply to a Messages chat stands: nothing under way, being sent, sent, handed to
// Messages without a verdict yet, or failed with the sentence the user is shown.
struct ReplyState {
    enum class Kind { idle, sending, sent, waiting, failed };

    Kind kind = Kind::idle;
    // The sentence of a failure; empty in every other state.
    QString failure;

    static ReplyState failed(const QString &sentence) { return {Kind::failed, sentence}; }

    bool operator==(const ReplyState &) const = default;
};
