#pragma once

#include "Index/Project.h"
#include "Model/Item.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DisplayTime;
class PrivacyGate;
class ProjectBook;
class ProjectMembers;

// The page of one project, worked out from the model each time it is asked: the members that
// pass the search, what is next (events from today on, open reminders), one section per app
// in a fixed order, the counts, the subtitle, the toolbar's texts and the suggestions' lines.
// It keeps nothing but the project's id; the page holds what is typed.
class ProjectPage {
public:
    // One app's members, newest first.
    struct Section {
        Source source;
        QList<Item> items;
        bool operator==(const Section &) const = default;
    };
    // Everything the page shows for one search.
    struct Shown {
        Project project;
        // Every member, in the order they were added, none private.
        QList<Item> members;
        // The members that pass the search.
        QList<Item> shown;
        QList<Item> upNextEvents;
        QList<Item> upNextReminders;
        QList<Section> sections;
        qsizetype tabs = 0;
        bool mirrored = false;
    };
    // A line of the empty project's panel.
    struct Hint {
        QString text;
        QString symbol;
    };

    // The apps with a section of their own, in the order the page lists them.
    static const QList<Source> &sectionOrder();

    // What the page reads: the projects, the private marks, the time, and the index's revision
    // that keys what it keeps.
    struct Parts {
        ProjectBook &projects;
        PrivacyGate &privacy;
        const DisplayTime &time;
        std::function<int()> revision;
    };

    ProjectPage(const Parts &parts, QString id);

    const QString &id() const { return projectID; }

    // The project when its page may show: it exists, and when private only while private items
    // are unlocked. None shows the placeholder.
    std::optional<Project> project() const;
    static QString placeholderTitle();
    static QString placeholderSymbol();
    static QString placeholderDescription();

    // The page for what is typed into the search field, used as typed; none for the placeholder.
    std::optional<Shown> shown(const QString &query) const;
    // The same, over the members as `members` holds them for the index now.
    std::optional<Shown> shown(const QString &query, ProjectMembers &members) const;

    // "Empty", or "3 items from 2 apps", over every member.
    static QString subtitle(const QList<Item> &members);
    // The subtitle, with " · also in Notes and Reminders" for a mirrored project.
    static QString subtitle(const Shown &page);
    // Whether a member passes the search: the query in its title, snippet, container or body,
    // letter case aside. An empty query passes everything.
    static bool matches(const Item &member, const QString &query);
    // The second line of a saved link or a file member; none for the row's own.
    static std::optional<QString> line(const Item &member);
    // The folder of a path, the home folder written as "~".
    static QString folder(const QString &path);

    static QString searchPlaceholder(const QString &name);
    // The line in place of the sections when the search leaves nothing.
    static QString noMatch(const QString &name, const QString &query);
    static QString emptyTitle(const QString &name);
    static QList<Hint> emptyHints();
    static QString emptyNote();
    static QString upNextLabel();
    static QString upNextSymbol();

    // The toolbar: the open-tabs entry's title by the number of pages, and each entry's help.
    static QString openTabsTitle(qsizetype tabs);
    static QString openTabsHelp();
    static QString saveTabsTitle();
    static QString saveTabsHelp(const QString &name);
    static QString addTitle();
    static QString addHelp(const QString &name);
    static QString moreTitle();

    // The suggestions are worked out again only when this changes: the id, the name and the
    // revision of the index.
    QString suggestionsKey(const Project &project) const;
    QList<Item> suggestions(const Project &project) const;
    // Each suggestion's line: why it seems to belong, and its app.
    QStringList suggestionLines(const Project &project, const QList<Item> &items) const;
    static QString suggestionsLabel();
    static QString suggestionsSymbol();
    static QString suggestionsNote();
    // Adds suggested items to the project, authored by the user.
    void add(const QStringList &ids) const;
    void skip(const QString &id) const;

private:
    Shown arranged(Project project, const QList<Item> &members, const QString &query) const;
    // The start of today in the machine's own zone: events that end after it are still next.
    Date dayStart() const;

    Parts parts;
    QPointer<ProjectBook> book;
    QString projectID;
};
