#include "BundleInfo.h"

#include "PlistValue.h"
#include "Updater/InstallRoot.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {

QMutex folderLock;
QString chosenFolder;

// The build's own Info.plist, the very file installed beside each version's bin folder.
QVariantMap compiledIn()
{
    static const QVariantMap values = [] {
        QFile file(QStringLiteral(":/quillory/Info.plist"));
        const std::optional<QVariant> read = file.open(QIODevice::ReadOnly) ? PlistValue::parse(file.readAll()) : std::nullopt;
        return read ? read->toMap() : QVariantMap();
    }();
    return values;
}

} // namespace

QString BundleInfo::folder()
{
    {
        QMutexLocker locker(&folderLock);
        if (!chosenFolder.isEmpty())
            return chosenFolder;
    }
    // In an install root the information belongs to the version, one above its bin folder.
    if (const std::optional<InstallRoot> &root = InstallRoot::running())
        return root->versionFolder();
    return QCoreApplication::applicationDirPath();
}

void BundleInfo::setFolder(const QString &folder)
{
    QMutexLocker locker(&folderLock);
    chosenFolder = folder;
}

QVariantMap BundleInfo::dictionary()
{
    const QString path = folder() + QStringLiteral("/Info.plist");
    if (!QFileInfo::exists(path))
        return compiledIn();
    const std::optional<QVariant> file = PlistValue::readFile(path);
    if (!file || file->typeId() != QMetaType::QVariantMap) {
        qWarning("bundle information: %s cannot be read or holds no dictionary; the built-in values stand",
                 qPrintable(path));
        return compiledIn();
    }
    // The file is the whole of the bundle's information: a key it lacks is absent.
    return file->toMap();
}

std::optional<QVariant> BundleInfo::value(const QString &key)
{
    const QVariantMap values = dictionary();
    const auto found = values.constFind(key);
    if (found == values.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> BundleInfo::text(const QString &key)
{
    const std::optional<QVariant> found = value(key);
    if (!found || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}
