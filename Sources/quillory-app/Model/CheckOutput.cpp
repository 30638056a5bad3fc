#include "Model/CheckOutput.h"

#include "Model/CheckEnd.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace {

CheckOutput::Sink replacedSink;

void write(const QByteArray &bytes)
{
    // Whatever stdio holds goes first, so the order of the lines stays.
    std::fflush(stdout);
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t wrote = ::write(STDOUT_FILENO, bytes.constData() + at, size_t(bytes.size() - at));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A closed pipe loses the line; a check has nowhere else to say so.
        if (wrote <= 0)
            return;
        at += wrote;
    }
}

} // namespace

void CheckOutput::line(const QString &text)
{
    if (CheckEnd::requested())
        return;
    const QByteArray bytes = text.toUtf8() + '\n';
    if (replacedSink)
        replacedSink(bytes);
    else
        write(bytes);
}

void CheckOutput::setSink(Sink sink)
{
    replacedSink = std::move(sink);
}
