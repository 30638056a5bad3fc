#pragma once

#include "TextError.h"

// An agent desk handler turning a request down with a sentence for the agent or the user; the
// sentence reaches them unchanged.
class Refusal : public TextError {
public:
    explicit Refusal(QString text) : TextError(std::move(text)) {}

    const QString &text() const { return message(); }
};
