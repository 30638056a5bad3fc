/*
 * Turns typed text into rows for adding items to one project, and records the additions. The text
 * is trimmed and its length checked before the index is asked; each match is then looked up in the
 * cached member ids and in the ids added here. Once the book is gone, rows is empty and add does
 * nothing.
 */
#include "Views/Projects/AddToProject.h"

#include "Model/Author.h"
#include "Model/Blanks.h"
#include "Model/ItemQueries.h"
#include "Model/ProjectBook.h"
#include "Text.h"

AddToProject::AddToProject(const Parts &parts, Project project) : parts(parts), book(&parts.projects), project(std::move(project)) {}

QString AddToProject::title() const
{
    return QStringLiteral("Add to ") + project.name;
}

QString AddToProject::placeholder()
{
    return QStringLiteral("Search everything");
}

QString AddToProject::query(const QString &typed)
{
    return Blanks::trimmed(typed);
}

bool AddToProject::searches(const QString &typed)
{
    return Text::length(query(typed)) >= 2;
}

QList<AddToProject::Row> AddToProject::rows(const QString &typed) const
{
    if (!book || !searches(typed))
        return {};
    const QSet<QString> &members = memberIDs();
    QList<Row> rows;
    // The limit applies before locked items drop out: 60 matches with 3 locked give 57 rows.
    for (const Item &item : parts.items.searched(query(typed), limit)) {
        if (!item.locked())
            rows.append(Row{item, members.contains(item.id) || added.contains(item.id)});
    }
    return rows;
}

const QSet<QString> &AddToProject::memberIDs() const
{
    // Typing changes no membership: the ids are read again only after the index changed.
    if (membersRevision != parts.revision()) {
        // An unset membersRevision differs from any number, so the first call reads as well. The
        // caller has already checked book.
        members = book->memberIDs(project.id);
        membersRevision = parts.revision();
    }
    return members;
}

QString AddToProject::footer(const QString &typed, qsizetype found)
{
    if (!searches(typed))
        return QStringLiteral("Type to find notes, reminders, events, files, saves and more.");
    return QString::number(found) + QStringLiteral(" found");
}

void AddToProject::add(const QString &id)
{
    if (!book)
        return;
    book->addToProject(QStringList{id}, project.id, Author::you);
    added.insert(id);
}
