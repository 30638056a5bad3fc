#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Standard output of the scenario checks: each line is written whole, with its line feed, in
// one go and at once, so a pipe holds every line even when the process dies right after. Once
// a check has asked for the end, the lines of the others are dropped. Checks write nothing to
// standard error.
namespace CheckOutput {

using Sink = std::function<void(const QByteArray &line)>;

void line(const QString &text);

// Tests: where the lines go instead of standard output; an empty function puts it back.
void setSink(Sink sink);

}
