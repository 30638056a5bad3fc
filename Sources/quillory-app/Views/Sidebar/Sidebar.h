#pragma once

#include "Model/Pane.h"
#include "Model/SideSection.h"
#include "Views/Sidebar/FolderRow.h"
#include "Views/Parts/MenuEntry.h"

#include <optional>

class DayQueries;
class HomeLayout;
class ItemQueries;
class ModelChanges;
class Navigation;
class PlanRunner;
class PrivacyGate;
class ProjectBook;
class SideLayouts;
class SourceControl;
class SourceStatus;
class TaskQueue;
class WriteBacks;

// One row of the sidebar, as the list draws it.
struct SidebarRow {
    enum class Kind : quint8 { page, folder, project, app, person };

    Kind kind = Kind::page;
    // The layout key of a folder, project or app row; the contact's id for a person.
    QString key;
    QString label;
    // A symbol, an app's icon or a person's initial beside the label.
    std::optional<QString> symbol;
    std::optional<QString> bundleID;
    std::optional<QString> avatar;
    // The page the row selects; none for folders.
    std::optional<Pane> pane;
    // The trailing badge; none when nothing shows (a count of 0).
    std::optional<QString> badge;
    int depth = 0;
    // A folder's state: open ones show their rows and turn their chevron.
    bool open = false;
    // The row's place among the section's layout rows, the positions moveSide counts.
    qsizetype position = -1;

    // Leading inset of project, app and folder rows.
    int indent() const { return depth * FolderRow::step; }
    // A folder chevron's turn in degrees.
    int chevronAngle() const { return open ? 90 : 0; }
    bool operator==(const SidebarRow &) const = default;
};

struct SidebarSection {
    enum class Kind : quint8 { pages, browse, projects, apps, people, footer };

    Kind kind = Kind::pages;
    // Empty for the sections without a header.
    QString header;
    QList<SidebarRow> rows;

    // The arrangeable section behind it, for projects and apps.
    std::optional<SideSection> side() const;
    bool operator==(const SidebarSection &) const = default;
};

// What the sidebar shows, worked out from the model each time it is asked: the six sections in
// their order (Apps and People only when they have rows), the rows with their badges, and the
// menus of rows and headers. It keeps nothing.
class Sidebar {
public:
    struct Parts {
        DayQueries &days;
        PlanRunner &plans;
        const SourceStatus &sources;
        ItemQueries &items;
        SideLayouts &sidebar;
        ProjectBook &projects;
        PrivacyGate &privacy;
        HomeLayout &home;
        Navigation &navigation;
        WriteBacks &actions;
        TaskQueue &tasks;
        SourceControl &control;
        ModelChanges &changes;
    };

    explicit Sidebar(const Parts &parts);

    QList<SidebarSection> sections() const;

    // The counts behind the badges.
    int tomorrowCount() const;
    int draftPlans() const;
    int streamCount() const;
    int inboxCount() const;

    QList<MenuEntry> rowMenu(SidebarSection::Kind section, const SidebarRow &row) const;
    QList<MenuEntry> headerMenu(SidebarSection::Kind section) const;

    // The Projects section's last line: a new project, a new folder.
    void newProject() const;
    void newFolder(SideSection section) const;

    // At most this many people are listed.
    static constexpr int people = 3;

private:
    QList<SidebarRow> layoutRows(SideSection section) const;
    QList<MenuEntry> homeMenu() const;

    Parts parts;
};
