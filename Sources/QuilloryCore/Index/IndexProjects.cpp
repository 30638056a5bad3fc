// Projects, their members and the suggestions turned down for them.

#include "Index/Index.h"

#include <sqlite3.h>

namespace {

// Columns are read by position, in the order projects() selects them. Only the low 32 bits of sort
// survive: 4294967297 comes back as 1.
Project readProject(const Index::Row &row)
{
    // Written as 64 bits, read back as 32.
    return Project{row.text(0), row.text(1), Date::fromSince1970(row.real(2)), qint64(qint32(row.integer(3)))};
}

Member readMember(const Index::Row &row)
{
    return Member{row.text(0), row.text(1), row.text(2), row.text(3), row.optionalText(4),
                  Date::fromSince1970(row.real(5)), row.text(6)};
}

// Keeps a missing text apart from an empty one; readMember reads the column back with
// optionalText.
Index::Value optionalValue(const std::optional<QString> &text)
{
    return text ? Index::Value(*text) : Index::Value();
}

} // namespace

QList<Project> Index::projects() const
{
    return query<Project>(QStringLiteral("SELECT id,name,created_at,sort FROM projects ORDER BY sort, created_at"), {},
                          readProject);
}

void Index::saveProject(const Project &project)
{
    locked([&] {
        try {
            // An upsert, not a replacement: saving an id again changes name and sort but keeps the
            // first created_at. A project stored with creation time 100 and saved again with 200
            // still reads 100.
            writeUnlocked(QStringLiteral("INSERT INTO projects(id,name,created_at,sort) VALUES(?,?,?,?) "
                                         "ON CONFLICT(id) DO UPDATE SET name=excluded.name, sort=excluded.sort"),
                          {project.id, project.name, project.created.since1970(), project.sort});
        } catch (const IndexError &) {
            // What the batch writes with the project must not land without it.
            if (batchOpen)
                throw;
        }
    });
}

// Takes the project's members, turned-down suggestions and private mark with it; the items
// themselves are not touched.
void Index::deleteProject(const QString &id)
{
    try {
        // All or nothing: a project left half deleted would show with no members.
        transaction([&] {
            writeUnlocked(QStringLiteral("DELETE FROM project_items WHERE project=?"), {id});
            writeUnlocked(QStringLiteral("DELETE FROM project_skips WHERE project=?"), {id});
            writeUnlocked(QStringLiteral("DELETE FROM projects WHERE id=?"), {id});
            writeUnlocked(QStringLiteral("DELETE FROM private WHERE id=?"), {id});
        });
    } catch (const IndexError &) {
    }
}

// Answers just the members that are new. Of three given with one already in the project, three
// inserts run, one is ignored and two members come back.
QList<Member> Index::addMembers(const QList<Member> &members)
{
    QList<Member> added;
    try {
        transaction([&] {
            for (const Member &member : members) {
                writeUnlocked(QStringLiteral("INSERT OR IGNORE INTO project_items(project,item,source,title,url,"
                                             "added_at,by) VALUES(?,?,?,?,?,?,?)"),
                              {member.project, member.item, member.source, member.title, optionalValue(member.url),
                               member.added.since1970(), member.by});
                // Must be read before the next statement: the DELETE below sets the count anew. An
                // ignored insert leaves it at 0.
                if (sqlite3_changes(db.get()) > 0)
                    added.append(member);
                // Adding an item clears a turned-down suggestion of it, also when it was a member.
                writeUnlocked(QStringLiteral("DELETE FROM project_skips WHERE project=? AND item=?"),
                              {member.project, member.item});
            }
        });
    } catch (const IndexError &) {
        // The transaction failed as a whole, so the members gathered in added before the error
        // must not be reported.
        return {};
    }
    return added;
}

void Index::removeMembers(const QString &project, const QStringList &items)
{
    try {
        // One hold of the lock for the whole list, without a transaction of its own, unlike
        // addMembers. No skip is written, so a removed item is not recorded as turned down.
        locked([&] {
            for (const QString &item : items)
                writeUnlocked(QStringLiteral("DELETE FROM project_items WHERE project=? AND item=?"), {project, item});
        });
    } catch (const IndexError &) {
    }
}

QList<Member> Index::members(const QString &project) const
{
    // rowid settles equal times, so members added with one time keep the order they were inserted
    // in.
    return query<Member>(QStringLiteral("SELECT project,item,source,title,url,added_at,by FROM project_items "
                                        "WHERE project=? ORDER BY added_at, rowid"),
                         {project}, readMember);
}

// A project without members has no entry, as the grouping sees only rows of project_items; take a
// missing one as 0.
QHash<QString, int> Index::memberCounts() const
{
    QHash<QString, int> counts;
    locked([&] {
        queryUnlocked(QStringLiteral("SELECT project,count(*) FROM project_items GROUP BY project"), {},
                      [&](const Row &row) { counts.insert(row.text(0), int(row.integer(1))); });
    });
    return counts;
}

QStringList Index::projectIDs(const QString &item) const
{
    return query<QString>(QStringLiteral("SELECT project FROM project_items WHERE item=?"), {item},
                          [](const Row &row) { return row.text(0); });
}

void Index::skip(const QString &project, const QString &item)
{
    try {
        // Turning down the same pair again is ignored without an error. unskip, addMembers for
        // that item and deleteProject remove the row.
        write(QStringLiteral("INSERT OR IGNORE INTO project_skips(project,item) VALUES(?,?)"), {project, item});
    } catch (const IndexError &) {
    }
}

void Index::unskip(const QString &project, const QString &item)
{
    try {
        write(QStringLiteral("DELETE FROM project_skips WHERE project=? AND item=?"), {project, item});
    } catch (const IndexError &) {
    }
}

QSet<QString> Index::skips(const QString &project) const
{
    const QList<QString> items = query<QString>(QStringLiteral("SELECT item FROM project_skips WHERE project=?"),
                                                {project}, [](const Row &row) { return row.text(0); });
    return QSet<QString>(items.cbegin(), items.cend());
}
