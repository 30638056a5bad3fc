// What every benchmark here needs: timing, the figures and how to give up.
#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace Bench {

// Ends the run at once: a task still running cannot be torn down safely.
[[noreturn]] inline void fail(const QString &why)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toUtf8().constData(), why.toUtf8().constData());
    std::_Exit(EXIT_FAILURE);
}

// The whole positive number `text` stands for; anything else ends the run, saying what the number
// counts ("rounds", "item count").
inline int positiveNumber(const char *text, const char *what)
{
    const char *const end = text + std::char_traits<char>::length(text);
    int value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || value < 1)
        fail(QStringLiteral("the %1 must be a positive number, not \"%2\"").arg(QLatin1String(what), QString::fromLocal8Bit(text)));
    return value;
}

// The number given as the program's argument `at`, or `fallback` when there is none.
inline int positiveArgument(int argc, char **argv, int at, int fallback, const char *what)
{
    return argc > at ? positiveNumber(argv[at], what) : fallback;
}

// Milliseconds the work took.
template <class Work>
double timed(Work &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs the event loop until a turn finds nothing to do, at most `turns` turns, so that what a
// change leaves to the loop (layouts redone a level a turn, the paints that follow them) counts
// in its own measure and not in the next one.
inline void settle(int turns = 20)
{
    QAbstractEventDispatcher *const loop = QAbstractEventDispatcher::instance();
    for (int turn = 0; turn < turns && loop->processEvents(QEventLoop::AllEvents); ++turn) {
    }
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

// One line of a measure against its baseline: the p50 and p95 of each and the ratio of the p50s,
// against the goal of at most 2.
inline void reportAgainst(const char *what, const QList<double> &times, const QList<double> &bare, const char *against)
{
    const double median = percentile(times, 0.5);
    const double bareMedian = percentile(bare, 0.5);
    std::printf("%s: p50 %s ms, p95 %s ms; %s: p50 %s ms, p95 %s ms; ratio of p50s %s (target at most 2)\n", what,
                number(median, 2).c_str(), number(percentile(times, 0.95), 2).c_str(), against, number(bareMedian, 2).c_str(),
                number(percentile(bare, 0.95), 2).c_str(), number(median / bareMedian, 2).c_str());
}

} // namespace Bench
