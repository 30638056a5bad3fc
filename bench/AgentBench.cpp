// What one agent call costs end to end: `quillory --demo` and the real bridge run as they do
// for an agent host, and this program plays the host, timing on the bridge's standard input
// and output a ping (answered by the bridge alone) against the tool calls "status", "search"
// and "add_reminder" (answered by the application), in one run, interleaved.
//
// quillory-agent-bench [rounds] [--fsyncs]      (default 200 rounds)
//
// "add_reminder" counts against the hourly write budget, so it is timed in the first rounds
// only (as many as the budget allows). Then a status call right after a write is timed against
// a status call before it, in a fresh application for each page a user may have open while an
// agent writes (Home, then Settings, each as `--view` opens it): the page draws the write's
// changes after the write is answered, and a call that comes right after should not wait for
// them. With --fsyncs the application is started a second time
// under `strace -f -c -e trace=fsync,fdatasync` (strace must be installed) and each call kind
// runs alone, so the fsync count per call of each kind can be read off (the other write calls
// too: add_event, add_note, add_text_file, create_project and a waiting draft_plan); the timing
// run never uses strace.
#include "BenchSupport.h"
#include "Support/ScratchHome.h"

#include "Agent/Agent.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <string>

namespace {

// Longest wait for any one answer, and for the application to open its agent socket.
constexpr int answerLimit = 20000;
constexpr int startLimit = 60000;
constexpr int warmUp = 5;

const QString demoNotRunning = QStringLiteral("The Quillory demo isn't running.");

QString beside(const char *name)
{
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
    if (!QFile::exists(path))
        Bench::fail(path + QStringLiteral(" is missing: build the quillory and quillory-mcp targets"));
    return path;
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// The bridge as an agent host drives it: one JSON-RPC message per line each way.
class Bridge {
public:
    explicit Bridge(const QProcessEnvironment &environment)
    {
        process.setProcessEnvironment(environment);
        process.start(beside("quillory-mcp"), {QStringLiteral("--demo")});
        if (!process.waitForStarted(10000))
            Bench::fail(QStringLiteral("the bridge did not start"));
        const QJsonObject hello = send(QStringLiteral("initialize"),
                                       {{QStringLiteral("protocolVersion"), QStringLiteral("2025-06-18")},
                                        {QStringLiteral("clientInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("bench")}}}});
        if (!hello.contains(QStringLiteral("result")))
            Bench::fail(QStringLiteral("the bridge did not initialize"));
    }
    ~Bridge()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(10000))
            stop(process);
    }

    // The answer to one message. `took` gets the milliseconds from writing the message to
    // having its whole answer line: the call as the host waits for it, without the host's own
    // reading of the answer, which grows with the answer's length.
    QJsonObject send(const QString &method, const QJsonObject &params = {}, double *took = nullptr)
    {
        QJsonObject message{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), ++lastId},
                            {QStringLiteral("method"), method}};
        if (!params.isEmpty())
            message.insert(QStringLiteral("params"), params);
        const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
        QByteArray answer;
        const double ms = Bench::timed([&] {
            process.write(line);
            const QDeadlineTimer deadline(answerLimit);
            while (!process.canReadLine()) {
                if (deadline.hasExpired() || process.state() != QProcess::Running)
                    Bench::fail(QStringLiteral("no answer from the bridge to ") + method);
                process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
            }
            answer = process.readLine();
        });
        if (took)
            *took = ms;
        return QJsonDocument::fromJson(answer).object();
    }

    // A tool's reply text; with `checked`, a reply marked as an error ends the run.
    QString call(const QString &tool, const QJsonObject &arguments, bool checked = true, double *took = nullptr)
    {
        const QJsonObject result =
            send(QStringLiteral("tools/call"), {{QStringLiteral("name"), tool}, {QStringLiteral("arguments"), arguments}}, took)
                .value(QStringLiteral("result"))
                .toObject();
        const QString text = result.value(QStringLiteral("content")).toArray().first().toObject().value(QStringLiteral("text")).toString();
        if (checked && result.value(QStringLiteral("isError")).toBool())
            Bench::fail(tool + QStringLiteral(" failed: ") + text);
        return text;
    }

private:
    QProcess process;
    qint64 lastId = 0;
};

// One call of a kind, made through the bridge: the milliseconds it took.
struct Kind {
    QString name;
    std::function<double(Bridge &, int round)> call;
};

QList<Kind> kinds()
{
    return {
        {QStringLiteral("ping"),
         [](Bridge &bridge, int) {
             double took = 0;
             bridge.send(QStringLiteral("ping"), {}, &took);
             return took;
         }},
        {QStringLiteral("status"),
         [](Bridge &bridge, int) {
             double took = 0;
             bridge.call(QStringLiteral("status"), {}, true, &took);
             return took;
         }},
        {QStringLiteral("search"),
         [](Bridge &bridge, int) {
             double took = 0;
             bridge.call(QStringLiteral("search"), {{QStringLiteral("query"), QStringLiteral("japan trip")}}, true, &took);
             return took;
         }},
        {QStringLiteral("add_reminder"),
         [](Bridge &bridge, int round) {
             double took = 0;
             bridge.call(QStringLiteral("add_reminder"),
                         {{QStringLiteral("title"), QStringLiteral("Bench reminder ") + QString::number(round)}}, true, &took);
             return took;
         }},
    };
}

// The other write calls, whose fsyncs are counted too (not timed): each adds or drafts anew.
QList<Kind> otherWrites()
{
    auto writing = [](const QString &tool, std::function<QJsonObject(int round)> arguments) {
        return Kind{tool, [tool, arguments](Bridge &bridge, int round) {
                        double took = 0;
                        bridge.call(tool, arguments(round), true, &took);
                        return took;
                    }};
    };
    auto named = [](const char *key, const char *prefix) {
        return [key, prefix](int round) {
            return QJsonObject{{QLatin1String(key), QLatin1String(prefix) + QString::number(round)}};
        };
    };
    return {
        writing(QStringLiteral("add_event"),
                [](int round) {
                    return QJsonObject{{QStringLiteral("title"), QStringLiteral("Bench event ") + QString::number(round)},
                                       {QStringLiteral("start"), QStringLiteral("2030-01-02T10:00")}};
                }),
        writing(QStringLiteral("add_note"), named("title", "Bench note ")),
        writing(QStringLiteral("add_text_file"), named("name", "Bench file ")),
        writing(QStringLiteral("create_project"), named("name", "Bench project ")),
        // A gathering of the demo's Kitchen notes waits for the user: small jobs are off.
        writing(QStringLiteral("draft_plan"),
                [](int) {
                    return QJsonObject{{QStringLiteral("op"), QStringLiteral("gather_notes")},
                                       {QStringLiteral("project"), QStringLiteral("project:demo-kitchen")}};
                }),
    };
}

// `quillory --demo` in a home of its own, optionally under a wrapper (strace), until its agent
// socket answers.
class App {
public:
    App(const QString &root, const QStringList &wrapper = {}, const QStringList &options = {})
    {
        environment = homeInto(root, QProcessEnvironment::systemEnvironment());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        wrapped = !wrapper.isEmpty();
        QStringList arguments = wrapper;
        arguments << beside("quillory") << QStringLiteral("--demo") << options;
        process.start(arguments.takeFirst(), arguments);
        if (!process.waitForStarted(10000))
            Bench::fail(QStringLiteral("quillory did not start"));
        // The bridge answers "not running" until the socket is open.
        const QDeadlineTimer deadline(startLimit);
        for (;;) {
            Bridge probe(environment);
            if (probe.call(QStringLiteral("status"), {}, false) != demoNotRunning)
                break;
            if (deadline.hasExpired() || process.state() != QProcess::Running)
                Bench::fail(QStringLiteral("quillory --demo did not open its agent socket"));
            QThread::msleep(200);
        }
    }
    // Quits the application as a session ends (SIGTERM), so it writes what it holds; under a
    // wrapper the signal goes to the application, which the wrapper then follows out.
    ~App()
    {
        pid_t target = pid_t(process.processId());
        if (wrapped) {
            QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(target));
            target = children.open(QIODevice::ReadOnly) ? pid_t(children.readAll().trimmed().split(' ').first().toInt()) : 0;
        }
        if (target > 0)
            ::kill(target, SIGTERM);
        if (!process.waitForFinished(20000))
            stop(process);
    }

    QProcessEnvironment environment;
    QProcess process;
    bool wrapped = false;
};

void timing(int rounds)
{
    QTemporaryDir root;
    App app(root.path());
    Bridge bridge(app.environment);
    const QList<Kind> all = kinds();
    QHash<QString, QList<double>> times;
    for (int round = 0; round < warmUp + rounds; ++round) {
        for (const Kind &kind : all) {
            const bool budgeted = kind.name == QLatin1String("add_reminder");
            if (budgeted && round >= Agent::writesPerHour)
                continue;
            const double ms = kind.call(bridge, round);
            // Writes are few, so none is thrown away.
            if (round >= warmUp || budgeted)
                times[kind.name].append(ms);
        }
    }
    std::printf("%-13s %6s %9s %9s\n", "call", "calls", "p50 ms", "p95 ms");
    for (const Kind &kind : all) {
        const QList<double> &values = times.value(kind.name);
        std::printf("%-13s %6lld %9s %9s\n", kind.name.toUtf8().constData(), qlonglong(values.size()),
                    Bench::number(Bench::percentile(values, 0.5), 3).c_str(),
                    Bench::number(Bench::percentile(values, 0.95), 3).c_str());
    }
    const double ping = Bench::percentile(times.value(QStringLiteral("ping")), 0.5);
    const double status = Bench::percentile(times.value(QStringLiteral("status")), 0.5);
    std::printf("status p50 / ping p50: %s (target at most 3.5)\n", Bench::number(status / ping, 2).c_str());
}

// A status call before a write and one right after it, as many times as the write budget
// allows, with each page open; `runs` applications of their own for each page.
void statusAfterWrites(int runs)
{
    std::printf("\nstatus right after add_reminder against status before it (%d applications of %d writes each, the page open):\n", runs,
                Agent::writesPerHour);
    const QList<Kind> all = kinds();
    const auto kind = [&](const char *name) {
        return *std::find_if(all.cbegin(), all.cend(), [name](const Kind &each) { return each.name == QLatin1String(name); });
    };
    const Kind status = kind("status");
    const Kind write = kind("add_reminder");
    for (const char *view : {"home", "settings"}) {
        QList<double> before, after;
        for (int run = 0; run < runs; ++run) {
            QTemporaryDir root;
            App app(root.path(), {}, {QStringLiteral("--view"), QLatin1String(view)});
            Bridge bridge(app.environment);
            for (int round = 0; round < warmUp; ++round)
                status.call(bridge, round);
            for (int round = 0; round < Agent::writesPerHour; ++round) {
                before.append(status.call(bridge, round));
                write.call(bridge, round);
                after.append(status.call(bridge, round));
                // What the write left to do is done before the next status call before a write.
                QThread::msleep(100);
            }
        }
        Bench::reportAgainst((std::string("  ") + view).c_str(), after, before, "before");
    }
}

// strace's summary table: the calls counted for fsync and fdatasync together.
qint64 fsyncsIn(const QString &summary)
{
    QFile file(summary);
    if (!file.open(QIODevice::ReadOnly))
        Bench::fail(QStringLiteral("strace wrote no summary"));
    qint64 total = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() >= 5 && (columns.last() == "fsync" || columns.last() == "fdatasync"))
            total += columns.at(3).toLongLong();
    }
    return total;
}

// Each kind alone in an application of its own under strace, so its fsyncs are its own; the
// count includes whatever the calls left to be written later, as the application quits.
void fsyncs(int calls)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        Bench::fail(QStringLiteral("--fsyncs needs strace"));
    std::printf("\nfsyncs per call (strace, %d calls of each kind, counted up to the application's exit):\n", calls);
    for (const Kind &kind : kinds() + otherWrites()) {
        QTemporaryDir root;
        const QString summary = root.path() + QStringLiteral("/strace.txt");
        qint64 before = 0;
        qint64 after = 0;
        for (int pass = 0; pass < 2; ++pass) {
            // Pass 0 makes no call: what starting and quitting cost on their own.
            QTemporaryDir home;
            {
                App app(home.path(), {strace, QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("-e"),
                                      QStringLiteral("trace=fsync,fdatasync"), QStringLiteral("-o"), summary});
                Bridge bridge(app.environment);
                for (int call = 0; call < (pass == 0 ? 0 : calls); ++call)
                    kind.call(bridge, call);
            }
            (pass == 0 ? before : after) = fsyncsIn(summary);
        }
        std::printf("%-13s %s\n", kind.name.toUtf8().constData(), Bench::number(double(after - before) / calls, 2).c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    int rounds = 200;
    bool countFsyncs = false;
    for (int index = 1; index < argc; ++index) {
        if (std::string(argv[index]) == "--fsyncs")
            countFsyncs = true;
        else
            rounds = Bench::positiveNumber(argv[index], "rounds");
    }
    timing(rounds);
    statusAfterWrites(3);
    if (countFsyncs)
        fsyncs(Agent::writesPerHour);
    return 0;
}
