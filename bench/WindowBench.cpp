// How long the application's own entry with --demo takes, from a fresh process to the first
// paint of "main", against a bare QMainWindow of the same size. Both run as fresh processes
// of this program under one Xvfb, alternated; the medians and their ratio are printed.
//
// quillory-window-bench [rounds]      (default 10; needs Xvfb)
#include "BenchSupport.h"
#include "Support/ScratchHome.h"
#include "Model/LaunchOptions.h"
#include "Shell/QuilloryApp.h"
#include "Views/Main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <ctime>

namespace {

constexpr int childLimit = 60000;

double monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// Ends the child at the first paint of the window, printing the time since it was spawned.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(double spawned) : spawned(spawned) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("main")) {
            std::printf("%.3f\n", monotonicMs() - spawned);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
    double spawned;
};

int child(int argc, char **argv, bool app)
{
    const double spawned = std::atof(std::getenv("QUILLORY_BENCH_SPAWNED"));
    QApplication application(argc, argv);
    FirstPaint paint(spawned);
    application.installEventFilter(&paint);
    if (app) {
        QuilloryApp::Started run = QuilloryApp::start(LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo")}));
        if (!run.app)
            Bench::fail(QStringLiteral("the application did not start"));
        return application.exec();
    }
    QMainWindow bare;
    bare.setObjectName(QStringLiteral("main"));
    bare.resize(1200, 780);
    bare.show();
    return application.exec();
}

double spawn(const QString &kind, const QProcessEnvironment &base)
{
    QProcess process;
    QProcessEnvironment environment = base;
    environment.insert(QStringLiteral("QUILLORY_BENCH_SPAWNED"), QString::number(monotonicMs(), 'f', 3));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind});
    if (!process.waitForFinished(childLimit)) {
        process.kill();
        process.waitForFinished(childLimit);
        Bench::fail(kind + QStringLiteral(": no first paint in time"));
    }
    bool ok = false;
    const double ms = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok)
        Bench::fail(kind + QStringLiteral(": ") + QString::fromUtf8(process.readAllStandardError()));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--child")
        return child(argc, argv, std::string(argv[2]) == "app");

    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        Bench::fail(QStringLiteral("Xvfb is needed (scripts/setup installs it)"));
    QProcess server;
    server.start(xvfb, {QStringLiteral(":97"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server.waitForStarted(5000))
        Bench::fail(QStringLiteral("Xvfb did not start"));
    server.waitForFinished(1000);
    if (server.state() != QProcess::Running)
        Bench::fail(QStringLiteral("Xvfb ended: ") + QString::fromUtf8(server.readAllStandardError()));

    // Each child runs in folders of its own, with no session bus.
    QTemporaryDir home;
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    base.remove(QStringLiteral("QT_QPA_PLATFORM"));
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    base.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    base = homeInto(home.path(), base);

    QList<double> app;
    QList<double> bare;
    for (int round = 0; round < rounds; ++round) {
        app.append(spawn(QStringLiteral("app"), base));
        bare.append(spawn(QStringLiteral("bare"), base));
    }
    server.terminate();
    server.waitForFinished(5000);
    const double appMedian = Bench::percentile(app, 0.5);
    const double bareMedian = Bench::percentile(bare, 0.5);
    std::printf("quillory --demo to first paint of main: median %.1f ms over %d runs\n", appMedian, rounds);
    std::printf("bare QMainWindow 1200x780 to first paint: median %.1f ms over %d runs\n", bareMedian, rounds);
    std::printf("ratio %.2f (target at most 1.6)\n", appMedian / bareMedian);
    return 0;
}
