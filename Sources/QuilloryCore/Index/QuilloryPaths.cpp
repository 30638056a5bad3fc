/*
 * Works out the support folder from the override if there is one, else from the user's data
 * folder. The override is process-wide state read on each support() call, so a path obtained
 * before setOverride() does not follow the change.
 */
#include "QuilloryPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace {

std::optional<QString> &overrideFolder()
{
    // Returned by reference, so the setter and the readers share this one value.
    static std::optional<QString> folder;
    return folder;
}

QString dataFolder()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!location.isEmpty())
        return location;
    // Qt answers nothing only without a usable home; the XDG default is still the right guess.
    return QDir::homePath() + QStringLiteral("/.local/share");
}

} // namespace

QString QuilloryPaths::support()
{
    const QString base = overrideFolder()
                             ? QDir::cleanPath(*overrideFolder() + QStringLiteral("/Application Support"))
                             : QDir::cleanPath(dataFolder());
    return base + QStringLiteral("/Quillory");
}

std::optional<QString> QuilloryPaths::override()
{
    return overrideFolder();
}

void QuilloryPaths::setOverride(std::optional<QString> folder)
{
    overrideFolder() = std::move(folder);
}
