// What every benchmark here needs: timing, the figures and how to give up.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Bench {

// Ends the run at once: a task still running cannot be torn down safely.
[[noreturn]] inline void fail(const QString &why)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toUtf8().constData(), why.toUtf8().constData());
    std::_Exit(EXIT_FAILURE);
}

// Milliseconds the work took.
template <class Work>
double timed(Work &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The value below which `fraction` of the values lie (0.5: the median).
inline double percentile(QList<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, qsizetype(fraction * double(values.size()))));
}

inline std::string number(double value, int decimals = 0)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
    return std::string(buffer, end);
}

} // namespace Bench
