#pragma once

#include "Index/Project.h"
#include "Model/Item.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class ItemQueries;
class ProjectBook;

// What the add-to-project sheet shows for what is typed, worked out at each keystroke: the
// index's matches of a query of two characters or more (at most 60, none private, none
// locked), whether each is in the project already, and the footer. Adding records only the
// membership; the ids added while the sheet is open count as added.
class AddToProject {
public:
    static constexpr int limit = 60;

    // What the sheet searches, adds to, and keys the members it keeps by.
    struct Parts {
        ItemQueries &items;
        ProjectBook &projects;
        std::function<int()> revision;
    };

    AddToProject(const Parts &parts, Project project);

    QString title() const;
    static QString placeholder();
    // The typed text without spaces and tabs at either end; line breaks stay.
    static QString query(const QString &typed);
    // Whether the query is long enough to search: two characters as a person counts them.
    static bool searches(const QString &typed);
    // One match, and whether it is a member of the project or was added from this sheet.
    struct Row {
        Item item;
        bool added = false;
        bool operator==(const Row &) const = default;
    };
    QList<Row> rows(const QString &typed) const;
    // "12 found" for the number of rows while searching, else the hint.
    static QString footer(const QString &typed, qsizetype found);
    void add(const QString &id);

private:
    // The ids of the project's members, private ones included, as of the index's revision.
    const QSet<QString> &memberIDs() const;

    Parts parts;
    QPointer<ProjectBook> book;
    Project project;
    QSet<QString> added;
    mutable std::optional<int> membersRevision;
    mutable QSet<QString> members;
};
