#include "Shell/Probes.h"

#include "Defaults.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Windows of an earlier run are never reopened by the system.
    Defaults::standard().set(QStringLiteral("ApplePersistenceIgnoreState"), true);

    if (const std::optional<Probes::Kind> probe = Probes::requested(app.arguments())) {
        const int status = Probes::run(*probe, [](const QString &line) {
            const QByteArray bytes = line.toUtf8() + '\n';
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            std::fflush(stdout);
        });
        std::fflush(stdout);
        // A read that ran over its time may still hold a worker thread; don't wait for it.
        std::_Exit(status);
    }

    std::fputs("quillory: the main window is not built yet. Only the probe runs work: "
               "--probe-memos, --probe-connectors, --probe-files and --probe.\n",
               stderr);
    return 1;
}
