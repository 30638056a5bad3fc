/*
 * Runs the diagnostic switches and hands their findings to a print function line by line. The
 * connector and file probes make a connector for one source at a time, start its coroutine read
 * and spin a local event loop until the read ends or its time is up, then reduce the items to
 * tab-separated counts. Waiter and read share one heap-held outcome, so a read that outlasts its
 * wait still has somewhere to write. A failed read becomes that source's error field, and the run
 * goes on.
 */
#include "Probes.h"

#include "Connectors/DiskAccess.h"
#include "Connectors/MailConnector.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/MemoProbe.h"
#include "Connectors/StoreProbe.h"
#include "Thumbnailer.h"
#include "Workspace.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace {

// Filled by settle and read by readWithin. At most one of items and error is set; with neither,
// the read is still running. The loop lives on the waiter's stack, so the pointer must be null
// once the waiter has gone.
struct Outcome {
    std::optional<QList<Item>> items;
    std::exception_ptr error;
    QEventLoop *loop = nullptr;
};

// Owns the connector for as long as its read runs, which may be past the probe's wait.
QCoro::Task<> settle(std::shared_ptr<Connector> connector, std::shared_ptr<Outcome> outcome)
{
    try {
        auto task = connector->fetch();
        QList<Item> items = co_await task;
        outcome->items = std::move(items);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    if (outcome->loop)
        outcome->loop->quit();
}

// Reads the source while the main thread keeps serving its events, so a reader that needs the
// main thread still ends; a read that runs over gives ProbeTimeout.
QList<Item> readWithin(const std::shared_ptr<Connector> &connector, std::chrono::milliseconds timeout)
{
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    outcome->loop = &loop;
    // The coroutine starts running right here, so the loop has to be in place before it. Letting
    // go of the task on return does not stop the read.
    QCoro::Task<> reading = settle(connector, outcome);
    // A read that ends without suspending has already called quit, which does nothing to a loop
    // not yet running; entering exec then would wait out the whole timeout.
    if (!outcome->items && !outcome->error) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeout);
        loop.exec();
    }
    // The loop dies with this function; a read ending later must find null here, or it would call
    // quit on a destroyed object.
    outcome->loop = nullptr;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if (!outcome->items)
        throw Probes::ProbeTimeout();
    return *outcome->items;
}

// Shared ownership lets settle keep the connector alive after the probe has moved on.
std::shared_ptr<Connector> make(const Probes::Options &options, Source source)
{
    return options.make ? std::shared_ptr<Connector>(options.make(source)) : std::shared_ptr<Connector>(makeConnector(source));
}

QString quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes go first, or those added before the quotes would be doubled: a"b has to become
    // a\"b. Newlines are escaped to keep a source on one output line.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString joined(const QStringList &fields)
{
    return fields.join(QLatin1Char('\t'));
}

} // namespace

std::optional<Probes::Kind> Probes::requested(const QStringList &arguments)
{
    const QList<std::pair<QLatin1String, Kind>> switches{{QLatin1String("--probe-memos"), Kind::memos},
                                                         {QLatin1String("--probe-connectors"), Kind::connectors},
                                                         {QLatin1String("--probe-files"), Kind::files},
                                                         {QLatin1String("--probe"), Kind::store}};
    // The order of the table decides, not that of the arguments: --probe --probe-files gives
    // files. Whole arguments are compared, so --probe-memos does not count as --probe.
    for (const auto &[text, kind] : switches) {
        if (arguments.contains(text))
            return kind;
    }
    return std::nullopt;
}

QString Probes::errorName(const std::exception_ptr &error)
{
    if (!error)
        return QString();
    QString name;
    // Throwing it again makes it the current exception, whose type can then be asked for even if
    // it does not derive from std::exception.
    try {
        std::rethrow_exception(error);
    } catch (...) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        if (type) {
            int status = 0;
            char *demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
            name = QString::fromLatin1(status == 0 && demangled ? demangled : type->name());
            std::free(demangled);
        }
    }
    // In Probes::ProbeTimeout the last colons start at 6, so the text from 8 on is kept:
    // ProbeTimeout.
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

void Probes::connectors(const Print &print, const Options &options)
{
    for (const Source source : connectorSources()) {
        const std::shared_ptr<Connector> connector = make(options, source);
        const bool installed = Workspace::current().isInstalled(bundleID(source));
        // Filled before the read, so a failing source still shows its name and whether it is
        // installed.
        QStringList fields{rawValue(source), QStringLiteral("installed=") + flag(installed)};
        try {
            const QList<Item> items = readWithin(connector, options.timeout);
            QSet<QString> kinds, places;
            for (const Item &item : items) {
                kinds.insert(item.kind);
                places.insert(item.container);
            }
            QStringList sorted = kinds.values();
            // A set has no fixed order, so the kinds are sorted to keep runs comparable. Code
            // points are compared because QString's own order goes by UTF-16 units and would put a
            // character above U+FFFF before U+FF21, for instance.
            std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
            QStringList shown;
            for (const QString &kind : sorted)
                shown << quoted(kind);
            fields << QStringLiteral("access=") + rawValue(connector->access())
                   << QStringLiteral("items=") + QString::number(items.size())
                   << QStringLiteral("kinds=[") + shown.join(QStringLiteral(", ")) + QLatin1Char(']')
                   << QStringLiteral("places=") + QString::number(places.size());
        } catch (...) {
            fields << QStringLiteral("error=") + errorName(std::current_exception());
        }
        print(joined(fields));
    }
}

void Probes::files(const Print &print, const Options &options)
{
    for (const Source source : {Source::messages, Source::mail}) {
        const std::shared_ptr<Connector> connector = make(options, source);
        QList<Item> items;
        try {
            items = readWithin(connector, options.timeout);
        } catch (...) {
            print(joined({rawValue(source), QStringLiteral("error=") + errorName(std::current_exception())}));
            continue;
        }
        std::optional<MailDiagnostics> mail = options.mail;
        // Diagnostics given in the options win. The lambdas hold a bare pointer, which stays good
        // because connector lives until the end of this pass.
        if (const auto *reader = dynamic_cast<const MailConnector *>(connector.get()); reader && !mail)
            mail = MailDiagnostics{[reader] { return reader->whyEmpty(); }, [reader] { return reader->probeFiles(); }};
        if (source == Source::mail && mail) {
            const QString why = items.isEmpty() && mail->whyEmpty ? mail->whyEmpty() : QStringLiteral("-");
            print(joined({rawValue(source), QStringLiteral("why=") + why, mail->probeFiles ? mail->probeFiles() : QString()}));
        }
        int withFiles = 0, pictures = 0;
        QList<Attached> attached;
        for (const Item &item : items) {
            if (!item.files.isEmpty())
                ++withFiles;
            attached += item.files;
        }
        QStringList paths, onDisk;
        for (const Attached &file : attached) {
            if (file.isImage())
                ++pictures;
            if (file.path) {
                paths << *file.path;
                if (QFileInfo::exists(*file.path))
                    onDisk << *file.path;
            }
        }
        // At most twelve files are tried, whether or not they count as pictures; with 30 on disk
        // and 9 drawn the field reads drawn=9/12.
        const qsizetype tried = std::min<qsizetype>(onDisk.size(), 12);
        int drawn = 0;
        for (qsizetype i = 0; i < tried; ++i) {
            // 76 × 76 points at scale 2.
            const std::unique_ptr<QFile> picture = DiskAccess::openForReading(onDisk[i]);
            if (picture && Thumbnailer::draw(*picture, QSize(152, 152)))
                ++drawn;
        }
        print(joined({rawValue(source), QStringLiteral("items=") + QString::number(items.size()),
                      QStringLiteral("withFiles=") + QString::number(withFiles),
                      QStringLiteral("files=") + QString::number(attached.size()),
                      QStringLiteral("pictures=") + QString::number(pictures),
                      QStringLiteral("withPath=") + QString::number(paths.size()),
                      QStringLiteral("onDisk=") + QString::number(onDisk.size()),
                      QStringLiteral("drawn=") + QString::number(drawn) + QLatin1Char('/') + QString::number(tried)}));
    }
}

int Probes::run(Kind kind, const Print &print, const Options &options)
{
    switch (kind) {
    case Kind::memos:
        for (const QString &line : MemoProbe::lines())
            print(line);
        break;
    case Kind::store:
        for (const QString &line : StoreProbe::run())
            print(line);
        break;
    case Kind::connectors: connectors(print, options); break;
    case Kind::files: files(print, options); break;
    }
    // The status is 0 even when sources failed; that shows only in the printed lines.
    return 0;
}
