#pragma once

#include "FileIdentity.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

#include <sys/types.h>

struct stat;

// The user defaults of the domain "com.pemvar.quillory": one typed property-list file
// ($XDG_CONFIG_HOME/quillory/com.pemvar.quillory.plist) that the application writes and the
// agent bridge reads. Values keep their kind: a yes/no is a bool, a whole number a qint64, a
// real a double, text a QString, data a QByteArray, a list a QVariantList, a dictionary a
// QVariantMap (and a date a QDateTime). A typed getter answers none for a value of another
// kind, so a stored 1 is never read as yes.
//
// Every read looks at the file first and reads it again when it changed on disk, so a second
// process sees the first one's writes. Every write re-reads, changes one key and replaces the
// whole file through a temporary file and a rename: a crash leaves the old file whole. A write
// that changes nothing leaves the file alone.
//
// A missing file is an empty set of values; a file that cannot be opened or read to its end is not:
// while that lasts every getter answers none, set and remove answer false and the file is left
// as it is, and the next call tries it again. A file read whole that is not a property-list
// dictionary reads as empty and is moved aside (".damaged", ".damaged-2", ...) by the next
// write.
//
// In read-only mode (a demo run) nothing is written: changes are kept in this process only.
class Defaults : public QObject {
    Q_OBJECT
public:
    // The process's defaults, at the standard place (worked out on first use), unless
    // setStandard() put other defaults in their place.
    static Defaults &standard();
    static QString standardPath();
    // Where the defaults of that domain are kept, beside the standard ones.
    static QString domainPath(const QString &domain);
    // From now on standard() answers these defaults, which must outlive every reader. Only the
    // first-run check calls it, once, before anything reads standard(); it is not locked. Tests
    // put the standard ones back with a null pointer.
    static void setStandard(Defaults *replacement);

    explicit Defaults(QString path, QObject *parent = nullptr);

    QString path() const { return filePath; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // The stored value of any kind; an invalid QVariant when the key is absent.
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;
    QStringList keys() const;

    std::optional<bool> boolean(const QString &key) const;
    // A whole number only.
    std::optional<qint64> integer(const QString &key) const;
    // A whole number or a real.
    std::optional<double> number(const QString &key) const;
    std::optional<QString> text(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QVariantList> list(const QString &key) const;
    std::optional<QVariantMap> dictionary(const QString &key) const;
    // A list whose every element is text.
    std::optional<QStringList> textList(const QString &key) const;
    // A dictionary whose every value is text.
    std::optional<QHash<QString, QString>> textDictionary(const QString &key) const;

    // Stores the value under the key. False when the value is of a kind a property list
    // cannot hold, or the file cannot be written (the reason is logged); the stored file is
    // then unchanged.
    bool set(const QString &key, const QVariant &value);
    bool remove(const QString &key);

    // Lets a test stop a write after the temporary file is complete and before the rename,
    // as a crash would.
    void setBeforeReplace(std::function<void(const QString &temporaryPath)> hook);

    // The calls a read of the file goes through, so a test can make an open fail or a read come
    // up short. An empty one is the system's own call.
    struct ReadCalls {
        std::function<int(const char *path, int flags)> open;
        std::function<ssize_t(int fd, void *buffer, size_t size)> read;
    };
    void setReadCalls(ReadCalls calls);

signals:
    // A key was set or removed through this object.
    void changed(const QString &key);

private:
    struct Stamp {
        bool exists = false;
        FileIdentity file;
        bool operator==(const Stamp &) const = default;
        static Stamp of(const struct stat &info) { return Stamp{true, FileIdentity::of(info)}; }
    };

    // The file's values, read again when the file changed; none while it cannot be read.
    // Called with the lock held.
    const QVariantMap *current() const;
    const QVariantMap *unreadable(const QString &reason) const;
    bool write(const QString &key, const std::optional<QVariant> &value);
    bool replaceFile(const QVariantMap &values);

    const QString filePath;
    mutable QMutex lock;
    // The values of the last complete read and the stamp of the file it read; no stamp when
    // there was none yet or the last read failed.
    mutable QVariantMap values;
    mutable std::optional<Stamp> stamp;
    mutable bool damaged = false;
    // Why the last read failed, so a lasting failure is logged once.
    mutable QString readFailure;
    ReadCalls readCalls;
    bool readOnly = false;
    // Changes made while read-only: a value, or none for a removal.
    QHash<QString, std::optional<QVariant>> overlay;
    std::function<void(const QString &)> beforeReplace;
};
