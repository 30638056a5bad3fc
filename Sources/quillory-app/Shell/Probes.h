#pragma once

#include "Connectors/Connector.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The diagnostic runs of the start-up switches: each reads some of the user's app stores
// outside the app model, without the index and without a window, and prints what it found,
// one line at a time.
namespace Probes {

enum class Kind { memos, connectors, files, store };

// The probe the arguments ask for: --probe-memos, --probe-connectors, --probe-files and
// --probe are looked for in that order, anywhere in the list.
std::optional<Kind> requested(const QStringList &arguments);

using Print = std::function<void(const QString &line)>;
using Maker = std::function<std::unique_ptr<Connector>(Source)>;

// Mail's own explanations, printed before its counts line when Mail is probed; taken from the
// Mail reader itself unless given.
struct MailDiagnostics {
    std::function<QString()> whyEmpty;
    std::function<QString()> probeFiles;
};

struct Options {
    Maker make;                                  // makeConnector when empty
    // How long one source's read may take before its failure line is printed and the probe
    // goes on; the read itself is left to finish on its own.
    std::chrono::milliseconds timeout = std::chrono::minutes(2);
    std::optional<MailDiagnostics> mail;
};

// The error a read that runs over its time is reported with.
class ProbeTimeout : public std::exception {
public:
    const char *what() const noexcept override { return "the read did not end in time"; }
};

inline const QList<Source> &connectorSources()
{
    static const QList<Source> sources{Source::icloud,     Source::finder,     Source::chrome,    Source::edge,
                                       Source::firefox,    Source::word,       Source::excel,     Source::powerpoint,
                                       Source::googledrive, Source::onedrive,  Source::dropbox};
    return sources;
}

// One line per source of connectorSources().
void connectors(const Print &print, const Options &options = Options());
// Messages and Mail: their attached files, where they are and whether they can be drawn.
void files(const Print &print, const Options &options = Options());
// Runs the probe; the exit status of the run.
int run(Kind kind, const Print &print, const Options &options = Options());

// The unqualified name of the error's type ("ReadError").
QString errorName(const std::exception_ptr &error);

}
