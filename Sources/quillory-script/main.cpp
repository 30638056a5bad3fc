// The interpreter's process contract: the one argument "-"; on standard input one header line
// and the script's run arguments, then the script text (ScriptHost::encodeInput); its result on
// standard output; a failure as a message on standard error with a non-zero exit status. The
// run arguments never come on the command line, where every local user could read them.

#include "ScriptHost.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().mid(1) != QStringList{QStringLiteral("-")}) {
        std::fputs("usage: quillory-script - < header, arguments and script\n", stderr);
        return 2;
    }

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        std::fputs("quillory-script: cannot read the script\n", stderr);
        return 2;
    }
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError) {
        std::fputs("quillory-script: cannot read the script\n", stderr);
        return 2;
    }
    const ScriptHost::Outcome outcome = ScriptHost::interpretInput(bytes);
    std::fwrite(outcome.out.constData(), 1, size_t(outcome.out.size()), stdout);
    std::fwrite(outcome.err.constData(), 1, size_t(outcome.err.size()), stderr);
    return outcome.status;
}
