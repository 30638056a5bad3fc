/*
 * Keeps the library as one dictionary that every call reads afresh from disk, so nothing is cached
 * between calls. Lookups read without the lock; add holds it across reading, changing and
 * replacing.
 */
#include "ShortcutLibrary.h"

#include "FileWrite.h"
#include "PlistValue.h"
#include "ToolError.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// A missing file is an empty library, but an unreadable one throws, which also keeps add from
// replacing it with a single shortcut.
QVariantMap load()
{
    const QString file = ShortcutLibrary::path();
    if (!QFileInfo::exists(file))
        return {};
    const std::optional<QVariant> stored = PlistValue::readFile(file);
    if (!stored || stored->typeId() != QMetaType::QVariantMap)
        throw ToolError(QStringLiteral("The shortcuts library at %1 can't be read.").arg(file));
    return stored->toMap();
}

} // namespace

QString ShortcutLibrary::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quillory-platform/shortcuts.plist");
}

QStringList ShortcutLibrary::names()
{
    return load().keys();
}

std::optional<QVariantMap> ShortcutLibrary::find(const QString &name)
{
    // An unknown name gives an invalid value, whose type is no map, so it ends as no result.
    const QVariant found = load().value(name);
    if (found.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return found.toMap();
}

void ShortcutLibrary::add(const QString &name, const QVariantMap &workflow)
{
    const QString folder = QFileInfo(path()).absolutePath();
    if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        throw ToolError(QStringLiteral("The folder %1 can't be made.").arg(folder));
    QLockFile lock(path() + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        throw ToolError(QStringLiteral("The shortcuts library is busy."));

    // Loaded only once the lock is held: a copy read earlier could lack a shortcut another import
    // has just added, and writing it back would drop that one.
    QVariantMap library = load();
    library.insert(name, workflow);
    if (const std::optional<QString> error = FileWrite::replace(path(), PlistValue::binary(library)))
        throw ToolError(QStringLiteral("The shortcuts library can't be written: %1").arg(*error));
}
