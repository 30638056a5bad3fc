/*
 * Works out what one project's page shows, as plain values without widgets. Both forms of shown()
 * first ask project() whether the page may show, then pass the members, read from the book or
 * through a ProjectMembers, to arranged(), which filters, picks what is next, sorts and groups.
 * The book is held through a QPointer, so methods that need it test it first and answer with
 * nothing once it is gone. The static methods give the page's fixed texts and those built from a
 * name or a count.
 */
#include "Views/Projects/ProjectPage.h"

#include "Index/Projects.h"
#include "Model/Author.h"
#include "Model/DisplayTime.h"
#include "Model/MachineZone.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Views/Projects/ProjectMembers.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace {

// Ids that begin with these mark saved links and files; line() tells them apart by this and can
// take a file's path from the rest of the id.
const QString linkPrefix = QStringLiteral("link:");
const QString filePrefix = QStringLiteral("file:");

// The first date present counts, in the order modified, start, due. An item with none gets the
// distant past and so ends up last in a newest-first section.
Date sortDate(const Item &item)
{
    if (item.modified)
        return *item.modified;
    if (item.start)
        return *item.start;
    return item.due.value_or(Date::distantPast());
}

// Only a count of exactly 1 takes the singular: 0 gives "0 items", 1 gives "1 item".
QString counted(qsizetype count, const QString &one, const QString &many)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

} // namespace

// arranged() walks this list to make its sections, so a source absent from it would get no
// section, though its members would still be counted in the subtitle. Each source stands here
// once, which lets arranged() move its items out.
const QList<Source> &ProjectPage::sectionOrder()
{
    // Freeform boards, which the other apps' order leaves out, come after the podcasts.
    static const QList<Source> order{
        Source::notes,     Source::stickies,   Source::textedit, Source::pages,    Source::numbers,     Source::keynote,
        Source::preview,   Source::word,       Source::excel,    Source::powerpoint, Source::icloud,    Source::googledrive,
        Source::onedrive,  Source::dropbox,    Source::finder,   Source::safari,   Source::chrome,      Source::edge,
        Source::firefox,   Source::voicememos, Source::mail,     Source::messages, Source::calls,       Source::contacts,
        Source::photos,    Source::books,      Source::podcasts, Source::freeform, Source::calendar,    Source::reminders,
    };
    return order;
}

ProjectPage::ProjectPage(const Parts &parts, QString id) : parts(parts), book(&parts.projects), projectID(std::move(id)) {}

std::optional<Project> ProjectPage::project() const
{
    if (!book)
        return std::nullopt;
    std::optional<Project> found = book->project(projectID);
    // A private project under lock gives the same answer as a missing one, so the caller can't
    // tell the two apart.
    if (found && parts.privacy.privateIDs().contains(found->id) && !parts.privacy.unlocked())
        return std::nullopt;
    return found;
}

QString ProjectPage::placeholderTitle()
{
    return QStringLiteral("No project here");
}

QString ProjectPage::placeholderSymbol()
{
    return QStringLiteral("rectangle.stack");
}

QString ProjectPage::placeholderDescription()
{
    return QStringLiteral("It was deleted, or it's private and locked.");
}

Date ProjectPage::dayStart() const
{
    const QTimeZone machine = MachineZone::current();
    // Goes from the instant to the local date and back to that day's first moment: 23:30 on 5 May
    // gives the start of 5 May. startOfDay() also copes with a day whose midnight is skipped by a
    // clock change.
    return Date::fromDateTime(parts.time.now().toDateTime(machine).date().startOfDay(machine));
}

// The query is neither trimmed nor split into words: "tax form" must stand as a whole within one
// of the four fields.
bool ProjectPage::matches(const Item &member, const QString &query)
{
    if (query.isEmpty())
        return true;
    return member.title.contains(query, Qt::CaseInsensitive) || member.snippet.contains(query, Qt::CaseInsensitive) ||
           member.container.contains(query, Qt::CaseInsensitive) || member.body.contains(query, Qt::CaseInsensitive);
}

std::optional<ProjectPage::Shown> ProjectPage::shown(const QString &query) const
{
    std::optional<Project> found = project();
    if (!found)
        return std::nullopt;
    // project() answers with a value only when the book is alive, so the pointer needs no second
    // test here.
    return arranged(std::move(*found), book->projectItems(projectID), query);
}

std::optional<ProjectPage::Shown> ProjectPage::shown(const QString &query, ProjectMembers &members) const
{
    std::optional<Project> found = project();
    if (!found)
        return std::nullopt;
    return arranged(std::move(*found), members.read(projectID), query);
}

// Works in passes: take the counts, filter by the query, pull out what is next, sort that, then
// group the rest by app. The tabs and the mirrored mark come from all the members, so a search
// doesn't change them.
ProjectPage::Shown ProjectPage::arranged(Project project, const QList<Item> &members, const QString &query) const
{
    Shown page;
    page.project = std::move(project);
    page.members = members;
    // The tabs are the members' own pages: reading the members again for them would double a
    // drawing's reads.
    page.tabs = ProjectBook::webPages(page.members).size();
    page.mirrored = book->isMirrored(page.project);
    if (query.isEmpty()) {
        page.shown = page.members;
    } else {
        for (const Item &member : std::as_const(page.members)) {
            if (matches(member, query))
                page.shown.append(member);
        }
    }

    const Date today = dayStart();
    // The ids already placed in Up next, so that the grouping below doesn't list them a second
    // time in their app's section.
    QSet<QString> next;
    QHash<Source, QList<Item>> rest;
    for (const Item &member : std::as_const(page.shown)) {
        // An event is judged by its end, or by its start when it has no end; with neither it
        // counts as long past. One that ended at 10:00 today therefore stays next until the day is
        // over, and one that ended yesterday at 18:00 goes to the calendar section. A reminder
        // needs no due date to be next, while a done one goes to its section.
        if (member.source == Source::calendar && member.end.value_or(member.start.value_or(Date::distantPast())) >= today) {
            page.upNextEvents.append(member);
            next.insert(member.id);
        } else if (member.source == Source::reminders && !member.done) {
            page.upNextReminders.append(member);
            next.insert(member.id);
        }
    }
    // Events without a start go last, and events with equal starts keep the members' order because
    // the sort is stable.
    std::stable_sort(page.upNextEvents.begin(), page.upNextEvents.end(), [](const Item &a, const Item &b) {
        return a.start.value_or(Date::distantFuture()) < b.start.value_or(Date::distantFuture());
    });
    std::stable_sort(page.upNextReminders.begin(), page.upNextReminders.end(), [](const Item &a, const Item &b) {
        const Date dueA = a.due.value_or(Date::distantFuture());
        const Date dueB = b.due.value_or(Date::distantFuture());
        if (dueA != dueB)
            return dueA < dueB;
        // Reached when both are due at the same time or neither has a due date. QString's own
        // comparison is used, so letter case matters: "Zoo" comes before "apple".
        return a.title < b.title;
    });

    for (const Item &member : std::as_const(page.shown)) {
        if (!next.contains(member.id))
            rest[member.source].append(member);
    }
    // The fixed order drives the loop because a QHash gives its keys in no dependable order. Apps
    // without remaining members are skipped, so no section is empty.
    for (Source source : sectionOrder()) {
        auto found = rest.find(source);
        if (found == rest.end())
            continue;
        QList<Item> items = std::move(*found);
        std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return sortDate(a) > sortDate(b); });
        page.sections.append(Section{source, std::move(items)});
    }
    return page;
}

// Apps are counted once each through the set: two notes and one mail give "3 items from 2 apps".
QString ProjectPage::subtitle(const QList<Item> &members)
{
    if (members.isEmpty())
        return QStringLiteral("Empty");
    QSet<Source> apps;
    for (const Item &member : members)
        apps.insert(member.source);
    return counted(members.size(), QStringLiteral("item"), QStringLiteral("items")) + QStringLiteral(" from ") +
           counted(apps.size(), QStringLiteral("app"), QStringLiteral("apps"));
}

QString ProjectPage::subtitle(const Shown &page)
{
    return subtitle(page.members) + (page.mirrored ? QStringLiteral(" \u00b7 also in Notes and Reminders") : QString());
}

// With the home folder /home/me, "/home/me/Docs/a.txt" gives "~/Docs". A path without a slash
// gives an empty folder: lastIndexOf() returns -1, and left() with a negative length would return
// the whole path, hence the floor of 0.
QString ProjectPage::folder(const QString &path)
{
    QString folder = path.left(std::max<qsizetype>(0, path.lastIndexOf(QLatin1Char('/'))));
    // The only slash in "/a.txt" is the first character, so the cut leaves nothing and the root is
    // put back.
    if (folder.isEmpty() && path.startsWith(QLatin1Char('/')))
        folder = QStringLiteral("/");
    const QString home = QDir::homePath();
    // The slash after the home path keeps "/home/me2" from passing as part of "/home/me". A home
    // of "/" is left out, as the root folder would otherwise read "~".
    if (!home.isEmpty() && home != QLatin1String("/") && (folder == home || folder.startsWith(home + QLatin1Char('/'))))
        return QLatin1Char('~') + folder.mid(home.size());
    return folder;
}

std::optional<QString> ProjectPage::line(const Item &member)
{
    if (member.id.startsWith(linkPrefix))
        return Projects::host(member.url.value_or(QString())) + QStringLiteral(" \u00b7 saved link");
    // Without a URL the path is what follows the prefix in the id: "file:/home/me/a.txt" gives
    // "/home/me/a.txt".
    if (member.id.startsWith(filePrefix))
        return folder(member.url.value_or(member.id.mid(filePrefix.size())));
    return std::nullopt;
}

QString ProjectPage::searchPlaceholder(const QString &name)
{
    return QStringLiteral("Search in ") + name;
}

QString ProjectPage::noMatch(const QString &name, const QString &query)
{
    return QStringLiteral("Nothing in ") + name + QStringLiteral(" matches \u201c") + query + QStringLiteral("\u201d.");
}

QString ProjectPage::emptyTitle(const QString &name)
{
    return QStringLiteral("Nothing in ") + name + QStringLiteral(" yet");
}

QList<ProjectPage::Hint> ProjectPage::emptyHints()
{
    return {
        {QStringLiteral("Drag anything here: a note, a file from Finder, a page from Safari"), QStringLiteral("arrow.down.doc")},
        {QStringLiteral("Right-click any item \u25b8 Add to project"), QStringLiteral("contextualmenu.and.cursorarrow")},
        {QStringLiteral("Save Safari's tabs, from the toolbar"), QStringLiteral("square.and.arrow.down")},
    };
}

QString ProjectPage::emptyNote()
{
    return QStringLiteral("Items stay in their own apps. Taking one out of a project never touches it.");
}

QString ProjectPage::upNextLabel()
{
    return QStringLiteral("Up next");
}

QString ProjectPage::upNextSymbol()
{
    return QStringLiteral("clock");
}

// 1 gives "Open 1 tab" and 3 gives "Open 3 tabs"; below 1 the number is dropped.
QString ProjectPage::openTabsTitle(qsizetype tabs)
{
    if (tabs < 1)
        return QStringLiteral("Open tabs");
    return QStringLiteral("Open ") + counted(tabs, QStringLiteral("tab"), QStringLiteral("tabs"));
}

QString ProjectPage::openTabsHelp()
{
    return QStringLiteral("Open the project's web pages in a new Safari window");
}

QString ProjectPage::saveTabsTitle()
{
    return QStringLiteral("Save Safari's tabs");
}

QString ProjectPage::saveTabsHelp(const QString &name)
{
    return QStringLiteral("Save every tab in Safari's front window to ") + name;
}

QString ProjectPage::addTitle()
{
    return QStringLiteral("Add");
}

QString ProjectPage::addHelp(const QString &name)
{
    return QStringLiteral("Find something to add to ") + name;
}

QString ProjectPage::moreTitle()
{
    return QStringLiteral("More");
}

// The name is part of the key because suggestionLines() builds its reasons from it. Once the book
// is gone the revision callback isn't called and 0 takes its place.
QString ProjectPage::suggestionsKey(const Project &project) const
{
    return project.id + QLatin1Char('|') + project.name + QLatin1Char('|') + QString::number(book ? parts.revision() : 0);
}

QList<Item> ProjectPage::suggestions(const Project &project) const
{
    return book ? book->suggestions(project) : QList<Item>();
}

// Gives exactly one line per item in the same order, so callers may pair the two lists by index.
// The project's members are read once for all the lines.
QStringList ProjectPage::suggestionLines(const Project &project, const QList<Item> &items) const
{
    const QList<Member> members = book ? book->members(project.id) : QList<Member>();
    QStringList lines;
    lines.reserve(items.size());
    for (const Item &item : items)
        lines.append(Projects::reason(item, project.name, members) + QStringLiteral(" \u00b7 ") + appName(item.source));
    return lines;
}

QString ProjectPage::suggestionsLabel()
{
    return QStringLiteral("Maybe belongs");
}

QString ProjectPage::suggestionsSymbol()
{
    return QStringLiteral("text.magnifyingglass");
}

QString ProjectPage::suggestionsNote()
{
    return QStringLiteral("Found by name, folder or list, and the same page. Nothing is added until you tap Add.");
}

// An empty list does not reach the book, so adding nothing makes no change there.
void ProjectPage::add(const QStringList &ids) const
{
    if (book && !ids.isEmpty())
        book->addToProject(ids, projectID, Author::you);
}

void ProjectPage::skip(const QString &id) const
{
    if (book)
        book->skipSuggestion(id, projectID);
}
