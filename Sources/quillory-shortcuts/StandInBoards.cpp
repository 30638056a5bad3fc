/*
 * Creates boards under a name that is never empty, reports a store failure as a ToolError, and
 * builds a link from the identifier alone, without a store lookup.
 */
#include "StandInBoards.h"

#include "Connectors/LinuxShares.h"
#include "StoreFile.h"
#include "ToolError.h"

StandInBoards::Board StandInBoards::create(const QString &title)
{
    const QString name = title.isEmpty() ? QStringLiteral("Untitled") : title;
    try {
        return Board{LinuxShares::addBoard(name, false), name};
    } catch (const StoreError &error) {
        throw ToolError(QStringLiteral("Freeform couldn't create the board: %1").arg(error.message()));
    }
}

QString StandInBoards::link(const QString &id)
{
    return QStringLiteral("freeform://board?id=") + id.toLower();
}
