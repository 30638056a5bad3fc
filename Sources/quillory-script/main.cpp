// The interpreter's process contract: "-" first, then the script's run arguments; the script
// text on standard input; its result on standard output; a failure as a message on standard
// error with a non-zero exit status.

#include "ScriptHost.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() != QLatin1String("-")) {
        std::fputs("usage: quillory-script - [argument ...] < script\n", stderr);
        return 2;
    }
    arguments.removeFirst();

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        std::fputs("quillory-script: cannot read the script\n", stderr);
        return 2;
    }
    const ScriptHost::Outcome outcome = ScriptHost::interpret(input.readAll(), arguments);
    std::fwrite(outcome.out.constData(), 1, size_t(outcome.out.size()), stdout);
    std::fwrite(outcome.err.constData(), 1, size_t(outcome.err.size()), stderr);
    return outcome.status;
}
