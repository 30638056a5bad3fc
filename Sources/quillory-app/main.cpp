#include "Checks/CheckEntries.h"
#include "Checks/CheckLauncher.h"
#include "Checks/FirstRunCheck.h"
#include "Checks/HideCheck.h"
#include "Defaults.h"
#include "Index/IndexOpener.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "Model/LaunchOptions.h"
#include "Shell/FirstPaintReport.h"
#include "Shell/Probes.h"
#include "Shell/QuilloryApp.h"
#include "Symbols.h"
#include "Views/Cover/BrowserEngine.h"
#include "Views/Main/MainWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QImageReader>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThreadPool>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

int quitPipe[2] = {-1, -1};

void line(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// SIGINT and SIGTERM end the run through the event loop, so the model and the lock are let
// go in order.
void watchQuitSignals(QCoreApplication &app)
{
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = [](int) {
        const int saved = errno;
        const char byte = 1;
        (void)!::write(quitPipe[1], &byte, 1);
        errno = saved;
    };
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    auto *notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
}

bool hasDisplay()
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// Runs `work` on a thread of the pool; the future is ready once it has run.
std::future<void> onPool(std::function<void()> work)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ready = done->get_future();
    QThreadPool::globalInstance()->start([done, work = std::move(work)] {
        work();
        done->set_value();
    });
    return ready;
}

// What the model and the first window need of the process rather than of themselves is made on
// one thread of the pool while the model is made, in the order they first ask for it; one
// thread, as a machine of two processors has no other to give meanwhile.
std::future<void> prepareStart()
{
    return onPool([] {
        // The index's cipher, which the model's index asks for as it opens: what the cipher
        // sets up on its first use is the process's, and a model that asks meanwhile waits
        // for it rather than doing it again.
        IndexOpener::prepareCipher();
        // The first text measured on any thread reads the machine's fonts into the one database
        // that every thread shares (the font engines are each thread's own).
        QFontDatabase::families();
        // The image reader loads every format plugin the first time it reads a picture by its
        // contents or by its file's suffix, a format it has built in too (the main window's tool
        // bar reads one as it is made); bytes that no format knows load them all.
        QByteArray unknown("?");
        QBuffer buffer(&unknown);
        buffer.open(QIODevice::ReadOnly);
        QImageReader(&buffer).format();
        Symbols::prepare();
    });
}

// The accessibility bridge connects to the session bus as the first window is made, and the
// watch on sleep and the screen lock to both buses before it is drawn, each waiting on the UI
// thread until its bus is connected (without a session bus, until one is started for the
// display). Both are connected on a thread of their own meanwhile; as they wait on the bus
// daemons rather than on a processor, they do not hold up what is prepared above.
std::future<void> connectBuses()
{
    return onPool([] {
        QDBusConnection::sessionBus();
        QDBusConnection::systemBus();
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Probe runs need no display, so they are found before the application object is made.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<Probes::Kind> probe = Probes::requested(arguments)) {
        QCoreApplication app(argc, argv);
        Defaults::standard().set(QStringLiteral("ApplePersistenceIgnoreState"), true);
        const int status = Probes::run(*probe, [](const QString &text) { line(stdout, text); });
        std::fflush(stdout);
        // A read that ran over its time may still hold a worker thread; don't wait for it.
        std::_Exit(status);
    }
    // A demo check in a run without --demo would start nothing while a script waits for its end,
    // and the cloud check would start an ordinary run against the real sync.
    const LaunchOptions options = LaunchOptions::parse(arguments);
    if (const std::optional<CheckLauncher::Refusal> refusal = CheckLauncher::refusal(options)) {
        CheckOutput::line(refusal->line);
        return refusal->status;
    }
    if (!hasDisplay()) {
        line(stderr, QStringLiteral("quillory: no display to open the window on (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset)."));
        return 1;
    }

    // A demo run leaves the user's folders as they were, the cache folder too: the GL driver,
    // started with the browser cover's web engine, keeps no shaders on disk for it.
    if (options.demo && !qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE"))
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    // The shared GL contexts of the web engine are made with the first browser cover
    // (BrowserEngine::plugin), not with the application object.
    QApplication app(argc, argv);
    watchQuitSignals(app);
    BrowserEngine::install();
    // The first-run check prepares its scratch places before anything reads them.
    FirstRunCheck::beginIfAsked(QCoreApplication::arguments());
    AppModel::Environment environment;
    environment.startChecks = CheckEntries::start;
    QuilloryApp::Checks checks{HideCheck::setReopen, nullptr};
    if (FirstRunCheck::active())
        checks.firstRun = FirstRunCheck::report;
    // An update's relaunch probe ends the process as its options are read, so nothing runs
    // beside it yet.
    const LaunchOptions launch = LaunchOptions::fromCommandLine();
    const std::future<void> prepared = prepareStart();
    const std::future<void> connected = connectBuses();
    // Both use the application object (its fonts and image formats, its buses), so they end
    // before it does, also when the run ends at once (a second start that hands over to the first).
    const auto preparedFirst = qScopeGuard([&] {
        prepared.wait_for(std::chrono::seconds(10));
        connected.wait_for(std::chrono::seconds(10));
    });
    QuilloryApp::Started run = QuilloryApp::start(launch, std::move(environment), std::nullopt, std::move(checks));
    if (!run.app)
        return run.status;
    if (FirstPaintReport::asked() && run.app->window())
        FirstPaintReport::install(*run.app->window());
    const int status = app.exec();
    // A check ended the run: nothing of the application is torn down.
    if (CheckEnd::requested())
        CheckEnd::afterLoop(*CheckEnd::requested());
    run.app.reset();
    return status;
}
