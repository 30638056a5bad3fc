/*
 * Picks a project's symbol from the private ids of the moment, and passes a drop to ProjectBook
 * under the project's id. Both sources are held weakly: without the gate the symbol is the plain
 * one, without the book a drop is refused.
 */
#include "Views/Rows/ProjectDropRow.h"

#include "Model/DropProvider.h"
#include "Model/MimeDropProvider.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"

#include <QMimeData>

ProjectDropRow::ProjectDropRow(ProjectBook &projects, const PrivacyGate &privacy, Project project)
    : projects(&projects), privacy(&privacy), project(std::move(project))
{
}

QString ProjectDropRow::symbol() const
{
    return privacy && privacy->privateIDs().contains(project.id) ? QStringLiteral("lock") : QStringLiteral("rectangle.stack");
}

bool ProjectDropRow::accepts(const QMimeData &data)
{
    return data.hasFormat(DropProvider::itemType) || data.hasUrls() || data.hasText();
}

bool ProjectDropRow::drop(const QMimeData &data) const
{
    if (!projects || !accepts(data))
        return false;
    return projects->takeDrop(MimeDropProvider::providers(data), project.id);
}
