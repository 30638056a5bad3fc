// The application's command line: the input is the argument list, one argument per NUL.
#include "FuzzTarget.h"

#include "Model/LaunchOptions.h"

QUILLORY_FUZZ_TARGET(LaunchOptions)
{
    QStringList arguments{QStringLiteral("quillory")};
    for (const QByteArray &part : Fuzz::parts(input))
        arguments.append(QString::fromLocal8Bit(part));
    LaunchOptions::parse(arguments);
}
