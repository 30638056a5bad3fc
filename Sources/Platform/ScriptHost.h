#pragma once

#include "TextError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The script interpreter the app drives other apps with. The app hands a script and its inputs
// on standard input to our own interpreter program, quillory-script, which recognises the app's
// own scripts by their exact text and carries each out with a handler against this machine's
// stand-in app stores. The inputs (a message's text, an address) never go on the interpreter's
// command line, which every local user can read.
namespace ScriptHost {

// The interpreter program: the configured path when one is set, else "quillory-script"
// beside the running executable.
QString interpreterPath();
// Points the runner at another interpreter (tests); none goes back to the default.
void setInterpreterPath(const std::optional<QString> &path);

// The consent status for sending scripts to the app with that bundle identifier: 0 when
// allowed, -600 when there is no such app here. This port asks no one: scripts reach only
// the app's own stand-in stores.
int permission(const QString &bundleID, bool asks);

// What a handler throws to fail: the message goes to standard error, the status is the exit
// status (never 0).
class Failure : public TextError {
public:
    explicit Failure(QString message, int status = 1) : TextError(std::move(message)), code(status == 0 ? 1 : status) {}
    int status() const { return code; }

private:
    int code;
};

// A handler gets the script's run arguments and answers the script's result text.
using Handler = std::function<QString(const QStringList &arguments)>;

// Registers a handler for one exact script text for the life of the process (or until the
// registration is dropped). Each handler of the interpreter is one file holding one of these.
class Registration {
public:
    Registration(QString script, Handler handler);
    ~Registration();
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;

private:
    QString script;
};

struct Outcome {
    int status = 0;
    QByteArray out;
    QByteArray err;
};

// Carries out one script: the registered handler for exactly this text, its result and a line
// feed on standard output; an unknown script or a failing handler gives a message on standard
// error and a non-zero status.
Outcome interpret(const QByteArray &script, const QStringList &arguments);

// What the interpreter reads on standard input: one header line, then the arguments' bytes one
// after the other, then the script's bytes to the end. The header is the argument count and
// each argument's length in bytes (UTF-8), in decimal without leading zeros, separated by single
// blanks and ended by a line feed: the script "s" with the arguments "ab" and "" is
// "2 2 0\nabs".
struct Input {
    QByteArray script;
    QStringList arguments;
    bool operator==(const Input &) const = default;
};

QByteArray encodeInput(const QByteArray &script, const QStringList &arguments);
// Takes the input apart, checking every part of the header strictly. Throws Failure with
// malformedInput followed by what is wrong, and the status 2.
Input decodeInput(const QByteArray &bytes);

// Carries out one script handed as encoded input: as interpret, or a malformed input's message
// on standard error with the status 2.
Outcome interpretInput(const QByteArray &bytes);

// The message of a script that is not one of the app's own.
inline constexpr char unknownScript[] = "quillory-script: not one of Quillory's scripts";
// The beginning of the message of an input that is not in the form above.
inline constexpr char malformedInput[] = "quillory-script: malformed input: ";

}
