#pragma once

#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <pwd.h>
#include <unistd.h>

// A PAM policy of the test's own, read through pam_start_confdir: pam_exec hands the password
// PAM was given to a checker script, which keeps what it read and the user PAM asked about, and
// lets in only `right`. Everything, the password files too, lives in a scratch folder that goes
// with the object.
class PamScratch {
public:
    explicit PamScratch(const QByteArray &right) : dir(TestMain::scratch() + QStringLiteral("/pam-XXXXXX"))
    {
        write(QStringLiteral("expected"), right);
        // pam_exec runs the checker with no environment of ours and ends the password with a NUL.
        write(QStringLiteral("checker"),
              "#!/bin/sh\n"
              "PATH=/usr/bin:/bin\n"
              "dir=$(dirname \"$0\")\n"
              "tr -d '\\000' > \"$dir/received\"\n"
              "printf '%s' \"$PAM_USER\" > \"$dir/user\"\n"
              "cmp -s \"$dir/expected\" \"$dir/received\"\n",
              QFileDevice::ExeOwner);
        writeService(service());
    }

    QString confdir() const { return dir.path(); }
    static QString service() { return QStringLiteral("quillory-test"); }

    // A service file of that name whose authentication is the checker alone.
    void writeService(const QString &name)
    {
        write(name, "auth required pam_exec.so expose_authtok " + QFile::encodeName(dir.filePath(QStringLiteral("checker"))) + '\n');
    }

    // What the checker read last, none when it never ran.
    std::optional<QByteArray> received() const { return read(QStringLiteral("received")); }
    std::optional<QByteArray> user() const { return read(QStringLiteral("user")); }

    static QByteArray ownUser()
    {
        const passwd *entry = getpwuid(geteuid());
        return entry ? QByteArray(entry->pw_name) : QByteArray();
    }

private:
    void write(const QString &name, const QByteArray &bytes, QFileDevice::Permissions extra = {})
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(file.fileName());
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | extra);
    }

    std::optional<QByteArray> read(const QString &name) const
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    QTemporaryDir dir;
};
