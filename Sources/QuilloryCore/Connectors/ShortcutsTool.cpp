/*
 * Resolves the tool's path from a process-wide override guarded by a mutex, else from the
 * application's folder. Nested overrides must end in reverse order, since each one restores the
 * value it replaced.
 */
#include "ShortcutsTool.h"

#include <QCoreApplication>

#include <mutex>

namespace {

std::mutex lock;
std::optional<QString> chosen;

} // namespace

QString ShortcutsTool::path()
{
    {
        std::lock_guard guard(lock);
        if (chosen)
            return *chosen;
    }
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quillory-shortcuts");
}

ShortcutsTool::ScopedPath::ScopedPath(const QString &path)
{
    std::lock_guard guard(lock);
    previous = chosen;
    chosen = path;
}

ShortcutsTool::ScopedPath::~ScopedPath()
{
    std::lock_guard guard(lock);
    chosen = previous;
}
