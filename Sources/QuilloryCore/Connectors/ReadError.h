#pragma once

#include "TextError.h"

// The error of the connectors and of the readers they stand on: a step that failed with a
// message to pass on, or a store that cannot be opened.
class ReadError : public TextError {
public:
    enum class Kind { failed = 0, noAccess = 1 };

    static ReadError failed(const QString &message) { return ReadError(Kind::failed, message); }
    static ReadError noAccess() { return ReadError(Kind::noAccess, QString()); }

    // message() is the message of a failure; empty for noAccess.
    Kind kind() const { return kindValue; }
    // The error as a value turned into text: the case name, and for a failure the message in
    // double quotes inside parentheses. Callers that show the message read this form.
    QString description() const;
    // The generic sentence shown where an error's user-facing text is asked for: it names the
    // error type and the case number, never the message.
    QString localizedDescription() const;

    bool operator==(const ReadError &other) const
    {
        return kindValue == other.kindValue && message() == other.message();
    }

private:
    ReadError(Kind kind, const QString &message);

    Kind kindValue;
};
