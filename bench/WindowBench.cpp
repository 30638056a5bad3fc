// How long the application's own entry with --demo takes, from a fresh process to the first
// paint of "main", against a bare QMainWindow of the same size; and how long quick hide takes
// from the hide to the first paint of the browser cover's page, against a bare QWebEngineView
// loading the same loopback page. Each runs as fresh processes of this program under one Xvfb,
// alternated; the medians and their ratios are printed.
//
// quillory-window-bench [rounds]      (default 10; needs Xvfb)
#include "BenchSupport.h"
#include "Defaults.h"
#include "Support/ScratchHome.h"
#include "Model/LaunchOptions.h"
#include "Shell/QuilloryApp.h"
#include "Views/Cover/BrowserEngine.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <ctime>

#include <unistd.h>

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

// The page both browsers load, served by the parent.
constexpr const char *pageTitle = "Bench page";

// Ends the child at the first paint of a web view's content once its page has its title,
// printing the time since `start`.
class FirstPagePaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const auto *view = qobject_cast<QWebEngineView *>(static_cast<QWidget *>(watched)->parentWidget());
        if (start > 0 && view && view->page() && view->page()->title() == QLatin1String(pageTitle)) {
            std::printf("%.3f\n", monotonicMs() - start);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
    double start = 0;
};

int webChild(int argc, char **argv, bool app)
{
    const QString page = QString::fromLocal8Bit(qgetenv("QUILLORY_BENCH_PAGE"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    FirstPagePaint paint;
    application.installEventFilter(&paint);
    if (!app) {
        paint.start = monotonicMs();
        QWebEngineView view;
        view.resize(1100, 760);
        view.load(QUrl(page));
        view.show();
        return application.exec();
    }
    Defaults::standard().set(QStringLiteral("hide.url"), page);
    BrowserEngine::install();
    QuilloryApp::Started run = QuilloryApp::start(LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo")}));
    if (!run.app)
        Bench::fail(QStringLiteral("the application did not start"));
    // The main window settles first; then the hide.
    QTimer::singleShot(2000, [&paint] {
        paint.start = monotonicMs();
        QuickHide::shared().hide(false);
    });
    return application.exec();
}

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

// Runs a child of this program; the parent's event loop turns meanwhile, so its page is served.
double spawn(const QString &kind, const QProcessEnvironment &base, const QString &flag = QStringLiteral("--child"))
{
    QProcess process;
    QProcessEnvironment environment = base;
    environment.insert(QStringLiteral("QUILLORY_BENCH_SPAWNED"), QString::number(monotonicMs(), 'f', 3));
    process.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(childLimit, &loop, &QEventLoop::quit);
    process.start(QCoreApplication::applicationFilePath(), {flag, kind});
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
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
    if (argc == 3 && std::string(argv[1]) == "--web-child")
        return webChild(argc, argv, std::string(argv[2]) == "hide");

    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        Bench::fail(QStringLiteral("Xvfb is needed (scripts/setup installs it)"));
    // The server picks a free display itself and names it on its standard output when ready.
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server.waitForStarted(5000))
        Bench::fail(QStringLiteral("Xvfb did not start"));
    QByteArray named;
    while (!named.endsWith('\n') && server.waitForReadyRead(10000))
        named += server.readAllStandardOutput();
    bool number = false;
    named.trimmed().toUInt(&number);
    if (server.state() != QProcess::Running || !number)
        Bench::fail(QStringLiteral("Xvfb named no display: ") + QString::fromUtf8(server.readAllStandardError()));
    const QString display = QLatin1Char(':') + QString::fromLatin1(named.trimmed());

    // Each child runs in folders of its own, with no session bus.
    QTemporaryDir home;
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert(QStringLiteral("DISPLAY"), display);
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

    // One small page on loopback for both browsers; the cover's other sites are never reached
    // before its first page is drawn.
    QTcpServer pages;
    if (!pages.listen(QHostAddress::LocalHost))
        Bench::fail(QStringLiteral("cannot serve the page"));
    QObject::connect(&pages, &QTcpServer::newConnection, &pages, [&pages] {
        while (QTcpSocket *socket = pages.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                const QByteArray body = QByteArray("<!doctype html><title>") + pageTitle + "</title><h1>Bench</h1><p>A page on loopback.</p>";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
                              + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    });
    base.insert(QStringLiteral("QUILLORY_BENCH_PAGE"), QStringLiteral("http://127.0.0.1:%1/").arg(pages.serverPort()));
    base.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && ::getuid() == 0)
        base.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    QList<double> hide;
    QList<double> web;
    for (int round = 0; round < rounds; ++round) {
        hide.append(spawn(QStringLiteral("hide"), base, QStringLiteral("--web-child")));
        web.append(spawn(QStringLiteral("bare"), base, QStringLiteral("--web-child")));
    }
    server.terminate();
    server.waitForFinished(5000);
    const double appMedian = Bench::percentile(app, 0.5);
    const double bareMedian = Bench::percentile(bare, 0.5);
    std::printf("quillory --demo to first paint of main: median %.1f ms over %d runs\n", appMedian, rounds);
    std::printf("bare QMainWindow 1200x780 to first paint: median %.1f ms over %d runs\n", bareMedian, rounds);
    std::printf("ratio %.2f (target at most 1.6)\n", appMedian / bareMedian);
    const double hideMedian = Bench::percentile(hide, 0.5);
    const double webMedian = Bench::percentile(web, 0.5);
    std::printf("quick hide to first paint of the browser cover's page: median %.1f ms over %d runs\n", hideMedian, rounds);
    std::printf("bare QWebEngineView to first paint of the same page: median %.1f ms over %d runs\n", webMedian, rounds);
    std::printf("ratio %.2f\n", hideMedian / webMedian);
    return 0;
}
