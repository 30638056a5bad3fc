#pragma once

#include "Shell/AfterFirstPaint.h"

#include <QWidget>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// What the start-up benchmark (bench/WindowBench.cpp) reads of a run: with
// QUILLORY_REPORT_FIRST_PAINT set, once a window is first on screen the moment is printed on the
// system's monotonic clock, "first paint " and milliseconds, and the process ends there. The bare
// window it is measured against reports through the same code.
namespace FirstPaintReport {

inline bool asked()
{
    return qEnvironmentVariableIsSet("QUILLORY_REPORT_FIRST_PAINT");
}

inline void install(QWidget &window)
{
    // Longer than the benchmark waits: a window that is never drawn reports nothing.
    constexpr int never = 600000;
    auto *report = new AfterFirstPaint(
        &window,
        [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            char line[64] = "first paint ";
            char *end = std::to_chars(line + 12, line + sizeof line - 1, double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6,
                                      std::chars_format::fixed, 3)
                            .ptr;
            *end++ = '\n';
            std::fwrite(line, 1, std::size_t(end - line), stdout);
            std::fflush(stdout);
            std::_Exit(EXIT_SUCCESS);
        },
        never);
    report->setParent(&window);
}

} // namespace FirstPaintReport
