#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// Runs a command-line tool by absolute path with an argument list (never through a shell) and
// a time-out, and gives back what it printed or throws.
namespace Exec {

// Blocks until the tool has ended. Returns standard output exactly as printed. A non-zero
// status (a stop by the time-out included) throws ReadError::failed with the trimmed error
// output, or "<tool> stopped (<status>)" when there is none; a tool that cannot be started
// throws std::system_error.
QString sync(const QString &path, const QStringList &arguments, double timeout);

// The same work on a background thread, awaited.
QCoro::Task<QString> run(QString path, QStringList arguments, double timeout);

}
