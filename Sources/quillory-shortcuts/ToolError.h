#pragma once

#include "TextError.h"

// A failure of one command: its message goes to standard error and the tool exits with 1.
class ToolError : public TextError {
public:
    explicit ToolError(QString message) : TextError(std::move(message)) {}
};
