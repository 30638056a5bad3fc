// How long quick hide takes, from the hide to the first paint of the browser cover's page,
// against a bare QWebEngineView loading the same loopback page. Each runs as fresh processes of
// this program under one Xvfb, alternated; the medians and their ratio are printed.
//
// quillory-hide-bench [rounds]      (default 10; needs Xvfb)
#include "BenchDisplay.h"
#include "Defaults.h"
#include "Model/LaunchOptions.h"
#include "Shell/QuilloryApp.h"
#include "Views/Cover/BrowserEngine.h"
#include "Views/Hide/QuickHideController.h"

#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <string>

#include <unistd.h>

namespace {

using Bench::monotonicMs;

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
            std::printf("page paint %s\n", Bench::number(monotonicMs() - start, 3).c_str());
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
    double start = 0;
};

int child(int argc, char **argv, bool app)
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

double spawn(const QString &kind, const QProcessEnvironment &environment)
{
    const QString output = Bench::childOutput(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind}, environment);
    const std::optional<double> ms = Bench::figure(output, QStringLiteral("page paint "));
    if (!ms)
        Bench::fail(kind + QStringLiteral(": ") + output);
    return *ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--child")
        return child(argc, argv, std::string(argv[2]) == "hide");

    QCoreApplication application(argc, argv);
    const int rounds = Bench::positiveArgument(argc, argv, 1, 10, "rounds");
    const Bench::Display display;
    QTemporaryDir home;
    QProcessEnvironment base = display.environment(home.path());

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
        hide.append(spawn(QStringLiteral("hide"), base));
        web.append(spawn(QStringLiteral("bare"), base));
    }
    const double hideMedian = Bench::percentile(hide, 0.5);
    const double webMedian = Bench::percentile(web, 0.5);
    std::printf("quick hide to first paint of the browser cover's page: median %s ms over %d runs\n", Bench::number(hideMedian, 1).c_str(), rounds);
    std::printf("bare QWebEngineView to first paint of the same page: median %s ms over %d runs\n", Bench::number(webMedian, 1).c_str(), rounds);
    std::printf("ratio %s\n", Bench::number(hideMedian / webMedian, 2).c_str());
    return 0;
}
