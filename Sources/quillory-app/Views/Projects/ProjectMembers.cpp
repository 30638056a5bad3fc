/*
 * Keeps the items last read together with the key they were read under; read() builds the present
 * key and asks the book again when the two differ. A new read replaces the list behind the
 * returned reference.
 */
#include "Views/Projects/ProjectMembers.h"

#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"

#include <utility>

ProjectMembers::ProjectMembers(ProjectBook &projects, const PrivacyGate &privacy, std::function<int()> revision)
    : book(&projects), privacy(privacy), revision(std::move(revision))
{
}

const QList<Item> &ProjectMembers::read(const QString &project)
{
    if (!book) {
        readFor.reset();
        items.clear();
        return items;
    }
    Key now{project, revision(), privacy.privateIDs(), privacy.privateHandles(), privacy.privateKeys()};
    if (readFor != now) {
        items = book->projectItems(project);
        readFor = std::move(now);
    }
    return items;
}
