/*
 * Runs a child process to its end and turns its result into either the decoded output or an
 * exception, on the calling thread or awaited from a background one.
 */
#include "Exec.h"

#include "Background.h"
#include "ChildProcess.h"
#include "ReadError.h"

#include <QFileInfo>

QString Exec::sync(const QString &path, const QStringList &arguments, double timeout)
{
    const ChildProcess::Result result = ChildProcess::run(path, arguments, std::nullopt, timeout);
    // An end by signal is a failure even if the status reads 0.
    if (result.status != 0 || result.signalled) {
        QString message = QString::fromUtf8(result.err).trimmed();
        // With no error text, a tool at /usr/bin/git ending with status 1 gives "git stopped (1)".
        if (message.isEmpty())
            message = QStringLiteral("%1 stopped (%2)").arg(QFileInfo(path).fileName()).arg(result.status);
        throw ReadError::failed(message);
    }
    return QString::fromUtf8(result.out);
}

QCoro::Task<QString> Exec::run(QString path, QStringList arguments, double timeout)
{
    // Nothing with a destructor is made inside a co_await expression: g++ 12 destroys such
    // temporaries twice.
    auto work = [path, arguments, timeout] { return sync(path, arguments, timeout); };
    QCoro::Task<QString> task = Background::run(std::move(work));
    QString output = co_await task;
    co_return output;
}
