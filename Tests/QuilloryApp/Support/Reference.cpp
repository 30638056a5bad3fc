/*
 * Checks a JSON dump byte for byte against a reference file and reports a mismatch as a gtest
 * failure at the caller's own line. The reference is looked up from the source path of the calling
 * test. The .fail file is written and closed before diff starts, since diff reads both files from
 * disk.
 */
#include "Reference.h"

#include "Connectors/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Time given to diff.
constexpr double diffTimeout = 10;

// An overrun or a std::exception becomes a text in brackets, so the failure still gets reported
// without a diff. With -N a missing reference counts as empty, and a first dump shows as added
// lines.
QString differences(const QString &reference, const QString &fail)
{
    try {
        const ChildProcess::Result result =
            ChildProcess::run(QStringLiteral("/usr/bin/diff"), {QStringLiteral("-uN"), reference, fail}, QByteArray(), diffTimeout);
        if (result.timedOut)
            return QStringLiteral("(diff ran over its time)");
        return QString::fromUtf8(result.out + result.err);
    } catch (const std::exception &error) {
        return QStringLiteral("(diff did not start: ") + QString::fromUtf8(error.what()) + QLatin1Char(')');
    }
}

} // namespace

void expectMatchesReference(const QJsonObject &json, const QString &file, std::source_location where)
{
    // The compiler names the test file as the build gave it, relative to the build folder.
    const QString test = QDir(QStringLiteral(QUILLORY_BUILD_DIR)).filePath(QString::fromUtf8(where.file_name()));
    // filePath above leaves an absolute source path as it is, so both kinds of path end up beside
    // the test.
    const QString path = QDir::cleanPath(QFileInfo(test).dir().filePath(file));
    const QString failPath = path + QStringLiteral(".fail");
    const QByteArray written = QJsonDocument(json).toJson(QJsonDocument::Indented);

    QFile reference(path);
    const bool found = reference.open(QIODevice::ReadOnly);
    // The reference must match Qt's indented form to the byte. A match also clears away the .fail
    // file of an earlier run.
    if (found && reference.readAll() == written) {
        QFile::remove(failPath);
        return;
    }
    QFile fail(failPath);
    // flush() is checked too, because an error such as a full disk may show only when the buffer
    // is written out.
    if (!fail.open(QIODevice::WriteOnly | QIODevice::Truncate) || fail.write(written) != written.size() || !fail.flush()) {
        ADD_FAILURE_AT(where.file_name(), int(where.line())) << "cannot write " << failPath.toStdString();
        return;
    }
    fail.close();
    ADD_FAILURE_AT(where.file_name(), int(where.line()))
        << (found ? "the dump differs from " : "there is no reference ") << path.toStdString() << "; it is in "
        << failPath.toStdString() << "\n"
        << differences(path, failPath).toStdString();
}
