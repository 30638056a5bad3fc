#pragma once

#include <QString>

#include <exception>

// A failure of one command: its message goes to standard error and the tool exits with 1.
class ToolError : public std::exception {
public:
    explicit ToolError(QString message) : text(std::move(message)) {}
    const QString &message() const { return text; }
    const char *what() const noexcept override { return "shortcuts tool failed"; }

private:
    QString text;
};
