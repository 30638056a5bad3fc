/*
 * Finds the file for an outbox name, makes its folder and adds one line with plain system calls. A
 * folder that can't be made, a file that can't be opened or a line not fully written throws a
 * failure naming the path.
 */
#include "StandInOutbox.h"

#include "ScriptHost.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

QString StandInOutbox::path(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quillory-platform/") + name;
}

void StandInOutbox::append(const QString &name, const QJsonObject &entry)
{
    const QString file = path(name);
    const QString folder = file.left(file.lastIndexOf(QLatin1Char('/')));
    if (!QDir().mkpath(folder))
        throw ScriptHost::Failure(QStringLiteral("quillory-script: cannot make %1").arg(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Compact JSON has no line breaks of its own and escapes those inside strings, so the added
    // newline is the only one and one line is one entry.
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    // One write of the whole line in append mode, so entries of runs side by side never mix.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        throw ScriptHost::Failure(QStringLiteral("quillory-script: cannot open %1").arg(file));
    const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
    ::close(fd);
    // Catches both an error, where write returns -1, and a line written only in part.
    if (written != line.size())
        throw ScriptHost::Failure(QStringLiteral("quillory-script: cannot write %1").arg(file));
}
