/*
 * Sets up an Apache configuration, a password file and an empty share in a temporary folder, then
 * runs the server in the foreground as a child process, so that ending the child ends the server.
 * The constructor returns once the port takes connections or a failure is on record. Tests may
 * call stop and then start again: the folder, port and configuration stay the same, so the share
 * comes back with its files. What the server did is read straight from the share's folder and its
 * log on disk.
 */
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

// A WebDAV share on loopback for one test: Apache httpd with mod_dav_fs, its own config,
// password file and request log in a private folder, on a free port. Started as root (as CI
// runs), its workers run as nobody, who then owns the folder.
class DavServer {
public:
    static inline const QString user = QStringLiteral("tester");
    static inline const QByteArray password = "dav-test-password";

    DavServer() : dir(QDir::tempPath() + QStringLiteral("/quillory-dav-XXXXXX"))
    {
        // Port 0 lets the system pick a free one. The probe must close before Apache can bind the
        // same number, which goes into the Listen line and url().
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        QDir(dir.path()).mkpath(QStringLiteral("root"));
        QDir(dir.path()).mkpath(QStringLiteral("run"));
        // Apache's own SHA-1 form, so no tool writes the password file.
        write(QStringLiteral("htpasswd"),
              user.toUtf8() + ":{SHA}" + QCryptographicHash::hash(password, QCryptographicHash::Sha1).toBase64() + '\n');
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray modules = "/usr/lib/apache2/modules/";
        QByteArray config = "ServerRoot " + folder + "\nPidFile " + folder + "/run/httpd.pid\nMutex file:" + folder
                            + "/run default\nDefaultRuntimeDir " + folder + "/run\nListen 127.0.0.1:" + QByteArray::number(port)
                            + "\nServerName 127.0.0.1\n";
        // "dav_fs" becomes "LoadModule dav_fs_module /usr/lib/apache2/modules/mod_dav_fs.so".
        for (const char *module : {"mpm_event", "authn_core", "authn_file", "authz_core", "authz_user", "auth_basic", "dav", "dav_fs"})
            config += "LoadModule " + QByteArray(module) + "_module " + modules + "mod_" + module + ".so\n";
        // Only root can hand its workers to another user. Otherwise they run as the user of the
        // test, who already owns the files.
        if (geteuid() == 0)
            config += "User nobody\nGroup nogroup\n";
        config += "ErrorLog " + folder + "/error.log\nLogFormat \"%m %U %>s\" plain\nCustomLog " + folder
                  + "/requests.log plain\nDAVLockDB " + folder + "/run/DAVLock\n"
                  // Without it, files written in the last second get weak tags that If-Match never matches.
                  "FileETag Digest\nDocumentRoot " + folder + "/root\n<Directory " + folder
                  + "/root>\n  Dav On\n  AuthType Basic\n  AuthName share\n  AuthUserFile " + folder
                  + "/htpasswd\n  Require valid-user\n</Directory>\n";
        write(QStringLiteral("httpd.conf"), config);
        // This has to follow the last write and come before start(): what root made would stay
        // closed to the workers. The iterator gives only what is inside the folder, so the folder
        // itself is handed over separately.
        if (geteuid() == 0) {
            const passwd *nobody = getpwnam("nobody");
            if (nobody) {
                QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
                chownTo(dir.path(), nobody);
                while (it.hasNext())
                    chownTo(it.next(), nobody);
            }
        }
        start();
    }

    ~DavServer() { stop(); }
    DavServer(const DavServer &) = delete;
    DavServer &operator=(const DavServer &) = delete;

    // A fatal assertion only returns from this function, so the constructor still completes and
    // the test body goes on with the failure recorded.
    void start()
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("/usr/sbin/apache2"), {QStringLiteral("-f"), dir.filePath(QStringLiteral("httpd.conf")),
                                                            QStringLiteral("-DFOREGROUND")});
        ASSERT_TRUE(process.waitForStarted(10000)) << "apache2 did not start; scripts/setup installs it";
        // Up to 200 tries with 50 ms between them, so about 10 seconds when each connection is
        // refused at once, and more when attempts use their 100 ms.
        for (int tries = 0; tries < 200; ++tries) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(100))
                return;
            // A server that has exited will not listen any more, so its output is reported without
            // waiting out the tries.
            if (process.state() != QProcess::Running)
                break;
            QThread::msleep(50);
        }
        FAIL() << "apache2 did not listen: " << process.readAll().toStdString() << read(QStringLiteral("error.log")).toStdString();
    }

    // Does nothing when the server is not running, so a test may stop it itself before the
    // destructor does.
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port); }
    // A file or folder of the share, by its path below the share.
    QString path(const QString &relative) const { return dir.filePath(QStringLiteral("root/") + relative); }
    // One line a request: method, path, status.
    QStringList requests() const
    {
        // A PUT that made a file reads "PUT /a.txt 201". The list is empty while there is no log.
        return QString::fromUtf8(read(QStringLiteral("requests.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Every file of the share with its bytes.
    QHash<QString, QByteArray> files() const
    {
        QHash<QString, QByteArray> found;
        // Keys are relative to the share, such as "sub/a.txt". Folders give no entry of their own,
        // and the filter does not ask for hidden files.
        QDirIterator it(path(QString()), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                found.insert(QDir(path(QString())).relativeFilePath(file.fileName()), file.readAll());
        }
        return found;
    }

private:
    static void chownTo(const QString &path, const passwd *owner)
    {
        if (chown(QFile::encodeName(path).constData(), owner->pw_uid, owner->pw_gid) != 0)
            ADD_FAILURE() << "chown " << path.toStdString();
    }

    // Returns void because the fatal assertions need it, which also keeps them out of the
    // constructor's own body.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray read(const QString &name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before the process, so it is destroyed after it and the folder outlasts the server.
    QTemporaryDir dir;
    quint16 port = 0;
    QProcess process;
};
