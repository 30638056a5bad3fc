// The login item's autostart entry: whatever path the program has, the entry written for it
// reads back as the same five keys, and its Exec line starts that program and nothing else.
#include "FuzzTarget.h"

#include "DesktopEntry.h"
#include "FileWrite.h"
#include "LoginItem.h"
#include "Workspace.h"

#include <cstdlib>

QUILLORY_FUZZ_TARGET(DesktopEntry)
{
    const QString program = Fuzz::text(input);
    // A path holds no NUL and is never empty.
    if (program.isEmpty() || program.contains(QChar(0)))
        return;
    static const QString file = Fuzz::scratch() + QStringLiteral("/com.pemvar.quillory.desktop");
    if (FileWrite::replace(file, AutostartItem::entry(program)))
        std::abort();
    const std::optional<QHash<QString, QString>> keys = DesktopEntry::read(file);
    if (!keys)
        std::abort();
    const QHash<QString, QString> expected{
        {QStringLiteral("Type"), QStringLiteral("Application")},
        {QStringLiteral("Name"), QStringLiteral("Quillory")},
        {QStringLiteral("Exec"), keys->value(QStringLiteral("Exec"))},
        {QStringLiteral("Terminal"), QStringLiteral("false")},
        {QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("true")},
    };
    // A line break or an escape in the path must not give the entry a key of its own.
    if (*keys != expected)
        std::abort();
    if (LinuxWorkspace::splitExec(keys->value(QStringLiteral("Exec"))) != QStringList{program})
        std::abort();
}
