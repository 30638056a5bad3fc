// The shortcuts tool's command line:
//   list                                   the installed shortcuts' names, one a line
//   sign --mode <mode> --input <file> --output <file>
//                                          signs a shortcut file ("anyone", "people-who-know-me")
//   run <name> [--input-path <file>] [--output-path <file>] [--output-type public.plain-text]
//                                          runs an installed shortcut; its output goes to the
//                                          output file, else to standard output
//   open <file>                            adds a signed shortcut file to the library under the
//                                          file's name, as opening it in the shortcuts app does
// A failure prints one line on standard error and exits with 1; a command line that is not one
// of these exits with 64.

#include "FileWrite.h"
#include "ShortcutLibrary.h"
#include "SignedShortcut.h"
#include "ToolError.h"
#include "WorkflowRunner.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>

namespace {

constexpr int usageStatus = 64;

struct UsageError {};

// The options after the verb's own arguments, each "--name value" (or its short form).
QHash<QString, QString> options(const QStringList &arguments, const QHash<QString, QString> &known)
{
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString name = known.value(arguments.at(i));
        if (name.isEmpty() || i + 1 >= arguments.size() || found.contains(name))
            throw UsageError{};
        found.insert(name, arguments.at(i + 1));
    }
    return found;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ToolError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<QString> error = FileWrite::replace(path, bytes))
        throw ToolError(*error);
}

void print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int list(const QStringList &arguments)
{
    if (!arguments.isEmpty())
        throw UsageError{};
    for (const QString &name : ShortcutLibrary::names())
        print(name + QLatin1Char('\n'));
    return 0;
}

int sign(const QStringList &arguments)
{
    const QHash<QString, QString> given = options(arguments, {{QStringLiteral("--mode"), QStringLiteral("mode")},
                                                              {QStringLiteral("-m"), QStringLiteral("mode")},
                                                              {QStringLiteral("--input"), QStringLiteral("input")},
                                                              {QStringLiteral("-i"), QStringLiteral("input")},
                                                              {QStringLiteral("--output"), QStringLiteral("output")},
                                                              {QStringLiteral("-o"), QStringLiteral("output")}});
    if (given.size() != 3)
        throw UsageError{};
    writeFile(given.value(QStringLiteral("output")), SignedShortcut::sign(readFile(given.value(QStringLiteral("input"))), given.value(QStringLiteral("mode"))));
    return 0;
}

int run(const QStringList &arguments)
{
    if (arguments.isEmpty())
        throw UsageError{};
    const QHash<QString, QString> given = options(arguments.mid(1), {{QStringLiteral("--input-path"), QStringLiteral("input")},
                                                                     {QStringLiteral("-i"), QStringLiteral("input")},
                                                                     {QStringLiteral("--output-path"), QStringLiteral("output")},
                                                                     {QStringLiteral("-o"), QStringLiteral("output")},
                                                                     {QStringLiteral("--output-type"), QStringLiteral("type")}});
    const QString type = given.value(QStringLiteral("type"), QStringLiteral("public.plain-text"));
    if (type != QStringLiteral("public.plain-text"))
        throw ToolError(QStringLiteral("Output of the type \"%1\" isn't supported.").arg(type));
    const std::optional<QVariantMap> workflow = ShortcutLibrary::find(arguments.first());
    if (!workflow)
        throw ToolError(QStringLiteral("There is no shortcut named \"%1\".").arg(arguments.first()));
    const QByteArray input = given.contains(QStringLiteral("input")) ? readFile(given.value(QStringLiteral("input"))) : QByteArray();
    const QString output = WorkflowRunner::run(*workflow, input);
    if (given.contains(QStringLiteral("output")))
        writeFile(given.value(QStringLiteral("output")), output.toUtf8());
    else
        print(output + QLatin1Char('\n'));
    return 0;
}

int open(const QStringList &arguments)
{
    if (arguments.size() != 1)
        throw UsageError{};
    const QString name = QFileInfo(arguments.first()).completeBaseName();
    if (name.isEmpty())
        throw ToolError(QStringLiteral("The shortcut file has no name."));
    ShortcutLibrary::add(name, SignedShortcut::open(readFile(arguments.first())));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Everything this tool writes (the library, signed and output files) is the user's alone.
    ::umask(077);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString verb = arguments.value(0);
    try {
        if (verb == QStringLiteral("list"))
            return list(arguments.mid(1));
        if (verb == QStringLiteral("sign"))
            return sign(arguments.mid(1));
        if (verb == QStringLiteral("run"))
            return run(arguments.mid(1));
        if (verb == QStringLiteral("open"))
            return open(arguments.mid(1));
        throw UsageError{};
    } catch (const UsageError &) {
        std::fputs("usage: quillory-shortcuts list\n"
                   "       quillory-shortcuts sign --mode <anyone|people-who-know-me> --input <file> --output <file>\n"
                   "       quillory-shortcuts run <name> [--input-path <file>] [--output-path <file>] [--output-type public.plain-text]\n"
                   "       quillory-shortcuts open <file>\n",
                   stderr);
        return usageStatus;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}
