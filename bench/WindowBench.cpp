// How long a start takes as a user meets it, measured from outside: from the exec of a fresh
// process to its window mapped and first painted, for `quillory --demo` (on its first page, and
// with --view stream and --view today) against a bare Qt window of the same size started through
// its own main() and linked with Qt Widgets alone (quillory-bare-window). Each child reports the
// moment its window is first on screen through FirstPaintReport, set off by the environment
// variable QUILLORY_REPORT_FIRST_PAINT, and ends there; the time counts from just before this
// program starts it, on the same monotonic clock. The runs of each kind alternate under one
// Xvfb, each in folders of its own with no session bus; the medians and their ratios are printed,
// with the machine's load and the processors the runs were given, since a busy machine slows the
// larger program more. The goal is a ratio of at most 2.
//
// quillory-window-bench [rounds]      (default 10; needs Xvfb)
#include "BenchDisplay.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include <sched.h>

namespace {

using Bench::fail;
using Bench::number;

struct Kind {
    const char *what;
    QString program;
    QStringList arguments;
    QList<double> times;
};

double firstPaint(const Kind &kind, const QProcessEnvironment &environment)
{
    const double started = Bench::monotonicMs();
    const QString output = Bench::childOutput(kind.program, kind.arguments, environment);
    const std::optional<double> painted = Bench::figure(output, QStringLiteral("first paint "));
    if (!painted)
        fail(QLatin1String(kind.what) + QStringLiteral(": no first paint reported: ") + output);
    return *painted - started;
}

// The load averages over 1, 5 and 15 minutes, as the system gives them.
QString load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2);
}

int processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 0;
    return CPU_COUNT(&set);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = Bench::positiveArgument(argc, argv, 1, 10, "rounds");
    const QString bin = QCoreApplication::applicationDirPath();
    const QString quillory = bin + QStringLiteral("/quillory");
    Kind kinds[] = {
        {"bare Qt window 1200x780", bin + QStringLiteral("/quillory-bare-window"), {}, {}},
        {"quillory --demo", quillory, {QStringLiteral("--demo")}, {}},
        {"quillory --demo --view stream", quillory, {QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("stream")}, {}},
        {"quillory --demo --view today", quillory, {QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("today")}, {}},
    };
    for (const Kind &kind : kinds) {
        if (!QFileInfo(kind.program).isExecutable())
            fail(kind.program + QStringLiteral(" is not built"));
    }

    const Bench::Display display;
    QTemporaryDir home;
    QProcessEnvironment environment = display.environment(home.path());
    environment.insert(QStringLiteral("QUILLORY_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    const QString loadBefore = load();
    // One start of each first, so that every measured run finds the libraries in the page cache.
    for (const Kind &kind : kinds)
        (void)firstPaint(kind, environment);
    for (int round = 0; round < rounds; ++round) {
        for (Kind &kind : kinds)
            kind.times.append(firstPaint(kind, environment));
    }

    for (const char *name : {"SSL_CERT_FILE", "SSL_CERT_DIR"}) {
        if (qEnvironmentVariableIsSet(name))
            std::printf("(%s is set: a program that reads the certificate store at start pays for it here)\n", name);
    }
    const double bare = Bench::percentile(kinds[0].times, 0.5);
    std::printf("exec to the first paint of the window, %d alternated runs of each (processors given: %d; load %s before, %s after):\n",
                rounds, processors(), loadBefore.toUtf8().constData(), load().toUtf8().constData());
    for (const Kind &kind : kinds) {
        const double median = Bench::percentile(kind.times, 0.5);
        std::printf("%s: median %s ms, p95 %s ms", kind.what, number(median, 1).c_str(), number(Bench::percentile(kind.times, 0.95), 1).c_str());
        if (&kind != &kinds[0])
            std::printf("; ratio to the bare window %s (target at most 2)", number(median / bare, 2).c_str());
        std::printf("\n");
    }
    return 0;
}
