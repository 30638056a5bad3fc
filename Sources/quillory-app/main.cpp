#include "Agent/InstanceLock.h"
#include "Defaults.h"
#include "Index/QuilloryPaths.h"
#include "MainTask.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"
#include "Shell/Probes.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <numeric>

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

// Windows of an earlier run are never reopened by the system. Written only once the run is
// known not to be a demo.
void ignorePersistedWindows()
{
    Defaults::standard().set(QStringLiteral("ApplePersistenceIgnoreState"), true);
}

// Runs after the tasks construction queued, so it reports the model as they left it.
MainTask announceReady(AppModel &model)
{
    const QHash<Source, int> &counts = model.counts();
    const int items = std::accumulate(counts.cbegin(), counts.cend(), 0);
    line(stdout, QStringLiteral("quillory: running without a window%1: page %2, %3 apps connected, %4 items")
                     .arg(model.demo() ? QStringLiteral(" (demo)") : QString(), model.name(model.here()))
                     .arg(model.enabled().size())
                     .arg(items));
    co_return;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    if (const std::optional<Probes::Kind> probe = Probes::requested(app.arguments())) {
        ignorePersistedWindows();
        const int status = Probes::run(*probe, [](const QString &text) { line(stdout, text); });
        std::fflush(stdout);
        // A read that ran over its time may still hold a worker thread; don't wait for it.
        std::_Exit(status);
    }

    const LaunchOptions options = LaunchOptions::fromCommandLine();
    // A demo run leaves the user's defaults as they are.
    if (!options.demo)
        ignorePersistedWindows();
    watchQuitSignals(app);

    // Demo runs take the same lock: they recreate the demo index in the same folder.
    InstanceLock lock(QuilloryPaths::support());
    if (lock.acquire() == InstanceLock::Outcome::heldElsewhere) {
        line(stderr, QStringLiteral("quillory: Quillory is already running."));
        return 1;
    }

    std::unique_ptr<AppModel> model;
    try {
        model = std::make_unique<AppModel>(options);
    } catch (const std::exception &error) {
        line(stderr, QStringLiteral("quillory: ") + QString::fromUtf8(error.what()));
        return 1;
    }
    const auto reportProblem = [&model] {
        if (model->problem())
            line(stderr, QStringLiteral("quillory: problem: ") + *model->problem());
    };
    reportProblem();
    QObject::connect(model.get(), &AppModel::problemChanged, model.get(), reportProblem);
    model->tasks().start([&model] { return announceReady(*model); });

    const int status = app.exec();
    model.reset();
    return status;
}
