/*
 * Turns the model into plain rows and menus for the sidebar. sections() joins the fixed pages,
 * whose badges come from the count methods, with the project and app rows that layoutRows() reads
 * from the arranged layout, and the active people. rowMenu() later takes such a row back and finds
 * its project, app or contact again by key, so a row may be older than the model. Nothing is
 * cached here; the state lives in the objects that Parts refers to, and those must outlive the
 * Sidebar.
 */
#include "Views/Sidebar/Sidebar.h"

#include "Model/DayQueries.h"
#include "Model/HomeLayout.h"
#include "Model/ItemQueries.h"
#include "Model/Navigation.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "Model/SourceControl.h"
#include "Model/SourceStatus.h"
#include "Model/WriteBacks.h"
#include "Views/Parts/ItemMenu.h"
#include "Views/Parts/SourceMenu.h"
#include "Views/Rows/ProjectDropRow.h"
#include "Views/Sidebar/FolderMenu.h"
#include "Views/Sidebar/FolderRow.h"
#include "Views/Sidebar/PaneMenu.h"
#include "Views/Sidebar/ProjectMenu.h"
#include "Views/Sidebar/SidebarTexts.h"
#include "Views/Sidebar/SideMoveMenu.h"

namespace {

// A number badge shows from 1 up.
std::optional<QString> countBadge(qint64 count)
{
    if (count < 1)
        return std::nullopt;
    return QString::number(count);
}

// Leaves the row's kind at its default, page, and its key empty, so rowMenu() tells these rows
// apart by their pane.
SidebarRow page(const QString &label, const char *symbol, Pane::Kind kind, std::optional<QString> badge = std::nullopt)
{
    SidebarRow row;
    row.label = label;
    row.symbol = QString::fromLatin1(symbol);
    row.pane = Pane{kind};
    row.badge = std::move(badge);
    return row;
}

} // namespace

// Only the projects and apps sections can be rearranged; the others have no layout behind them.
std::optional<SideSection> SidebarSection::side() const
{
    if (kind == Kind::projects)
        return SideSection::projects;
    if (kind == Kind::apps)
        return SideSection::apps;
    return std::nullopt;
}

Sidebar::Sidebar(const Parts &parts) : parts(parts) {}

int Sidebar::tomorrowCount() const
{
    // Events and reminders are added up: 2 events and 3 reminders give a badge of 5.
    const Date tomorrow = parts.days.day(1);
    return int(parts.days.events(tomorrow).size() + parts.days.reminders(tomorrow).size());
}

int Sidebar::draftPlans() const
{
    const QList<Plan> &plans = parts.plans.plans();
    return int(std::count_if(plans.cbegin(), plans.cend(), [](const Plan &plan) { return plan.state == PlanState::draft; }));
}

int Sidebar::streamCount() const
{
    int sum = 0;
    for (Source source : SourceInfo::stream()) {
        // Reminders and Finder are left out of the sum even when enabled, and so is a source that
        // is switched off. Two enabled sources with 12 and 3 items and a disabled one with 5 give
        // 15.
        if (source == Source::reminders || source == Source::finder || !parts.sources.enabled().contains(source))
            continue;
        sum += parts.sources.counts().value(source, 0);
    }
    return sum;
}

int Sidebar::inboxCount() const
{
    return parts.items.unreadCount(SourceInfo::inbox());
}

// Maps each layout row to a drawable one. Folders take their name and state from FolderRow; other
// keys are a project's id or an app's raw name, depending on the section.
QList<SidebarRow> Sidebar::layoutRows(SideSection section) const
{
    QList<SidebarRow> rows;
    const QList<SideLayout::Row> shown = parts.sidebar.sideRows(section);
    for (qsizetype at = 0; at < shown.size(); ++at) {
        const SideLayout::Row &layoutRow = shown[at];
        SidebarRow row;
        row.key = layoutRow.key;
        row.depth = layoutRow.depth;
        // Counted over the layout's rows, including those skipped below, because moves count
        // positions in the layout. If the second of three rows is skipped, the two that remain
        // have positions 0 and 2, not 0 and 1.
        row.position = at;
        if (layoutRow.isFolder()) {
            row.kind = SidebarRow::Kind::folder;
            const FolderRow folder(parts.sidebar, section, layoutRow);
            row.label = folder.title();
            row.open = folder.open();
            row.symbol = QStringLiteral("folder");
        } else if (section == SideSection::projects) {
            const std::optional<Project> project = parts.projects.project(layoutRow.key);
            // The layout can name a project that the book does not have; such a row is dropped
            // rather than drawn without a label.
            if (!project)
                continue;
            const ProjectDropRow drop(parts.projects, parts.privacy, *project);
            row.kind = SidebarRow::Kind::project;
            row.label = drop.label();
            row.symbol = drop.symbol();
            row.pane = Pane::project(project->id);
            // A project missing from the counts reads as 0 and so gets no badge.
            row.badge = countBadge(parts.projects.projectCounts().value(project->id, 0));
        } else {
            const std::optional<Source> source = SourceInfo::fromRaw(layoutRow.key);
            // A key that matches no known app is dropped in the same way.
            if (!source)
                continue;
            row.kind = SidebarRow::Kind::app;
            row.label = appName(*source);
            row.bundleID = bundleID(*source);
            row.pane = Pane::app(*source);
            row.badge = countBadge(parts.sources.counts().value(*source, 0));
        }
        rows.append(row);
    }
    return rows;
}

QList<SidebarSection> Sidebar::sections() const
{
    using Kind = Pane::Kind;
    QList<SidebarSection> sections;
    sections.append({SidebarSection::Kind::pages, QString(),
                     {page(SidebarTexts::home(), "square.grid.2x2", Kind::home),
                      page(SidebarTexts::today(), "sun.max", Kind::today, countBadge(parts.days.todayCount())),
                      page(SidebarTexts::tomorrow(), "sunrise", Kind::tomorrow, countBadge(tomorrowCount())),
                      page(SidebarTexts::comingUp(), "calendar", Kind::comingUp),
                      page(SidebarTexts::plans(), "list.bullet.clipboard", Kind::plans, countBadge(draftPlans()))}});
    sections.append({SidebarSection::Kind::browse, QString(),
                     {page(SidebarTexts::stream(), "text.justify.left", Kind::stream, countBadge(streamCount())),
                      page(SidebarTexts::people(), "person.2", Kind::people),
                      page(SidebarTexts::saves(), "bookmark", Kind::saves, countBadge(parts.items.unreadCount(Source::safari))),
                      page(SidebarTexts::inbox(), "tray", Kind::inbox, countBadge(inboxCount()))}});
    // Added even with no rows, so that the header and its entries for a new project or folder stay
    // within reach.
    sections.append({SidebarSection::Kind::projects, SidebarTexts::projects(), layoutRows(SideSection::projects)});
    // The test is on the apps, not on the rows: folders alone do not bring the section up.
    if (!parts.sources.sidebarApps().isEmpty())
        sections.append({SidebarSection::Kind::apps, SidebarTexts::apps(), layoutRows(SideSection::apps)});

    QList<SidebarRow> people;
    for (const ItemQueries::Person &person : parts.items.activePeople(Sidebar::people)) {
        SidebarRow row;
        row.kind = SidebarRow::Kind::person;
        row.key = person.contact.id;
        row.label = person.contact.title;
        // The avatar is given the full title, the same text as the label.
        row.avatar = person.contact.title;
        row.pane = Pane::person(person.contact.id);
        people.append(row);
    }
    if (!people.isEmpty())
        sections.append({SidebarSection::Kind::people, SidebarTexts::people(), people});

    sections.append({SidebarSection::Kind::footer, QString(),
                     {page(SidebarTexts::connections(), "switch.2", Kind::connections, SidebarTexts::enabledCount(parts.sources.enabled().size())),
                      page(SidebarTexts::settings(), "gearshape", Kind::settings)}});
    return sections;
}

QList<MenuEntry> Sidebar::homeMenu() const
{
    // The actions capture pointers to the model objects and not this, so they do not depend on the
    // Sidebar that built the menu.
    MenuEntry reset = MenuEntry::item(SidebarTexts::resetHome(), [home = &parts.home] { home->resetHome(); });
    // With the full, standard set of cards in place there is nothing to reset.
    reset.enabled = parts.home.homeCards() != HomeCards::allCases();
    return {MenuEntry::item(SidebarTexts::customizeHome(),
                            [navigation = &parts.navigation, home = &parts.home] {
                                // The menu belongs to the row, so another page may be showing;
                                // Home is selected along with the start of customizing.
                                navigation->setSelection(Pane{Pane::Kind::home});
                                home->setCustomizingHome(true);
                            }),
            reset};
}

// Chooses by the row's kind first, and for page rows by the pane. The section matters only to
// folder rows, as a folder's key does not say which layout it is in. A project, app or contact
// that can no longer be found gives an empty menu.
QList<MenuEntry> Sidebar::rowMenu(SidebarSection::Kind section, const SidebarRow &row) const
{
    switch (row.kind) {
    case SidebarRow::Kind::folder:
        // Any section other than apps is read as projects, so callers must pass the section the
        // folder row came from.
        return FolderMenu(parts.sidebar, section == SidebarSection::Kind::apps ? SideSection::apps : SideSection::projects, row.key).entries();
    case SidebarRow::Kind::project: {
        const std::optional<Project> project = parts.projects.project(row.key);
        return project ? ProjectMenu({.projects = parts.projects, .sidebar = parts.sidebar, .plans = parts.plans, .privacy = parts.privacy, .tasks = parts.tasks}, *project, false).entries() : QList<MenuEntry>();
    }
    case SidebarRow::Kind::app: {
        const std::optional<Source> source = SourceInfo::fromRaw(row.key);
        if (!source)
            return {};
        // An app row has the app's own menu first, then the move that arranges it in the sidebar.
        QList<MenuEntry> entries = SourceMenu({.control = parts.control, .sources = parts.sources, .navigation = parts.navigation, .actions = parts.actions, .tasks = parts.tasks}, *source).entries();
        entries.append(MenuEntry::separator());
        entries.append(SideMoveMenu(parts.sidebar, SideSection::apps, row.key).entry());
        return entries;
    }
    case SidebarRow::Kind::person: {
        // A person's key is the contact's item id, so the row gets the same menu as that contact's
        // item.
        const std::optional<Item> contact = parts.items.item(row.key);
        return contact ? ItemMenu({.actions = parts.actions, .navigation = parts.navigation, .projects = parts.projects, .privacy = parts.privacy, .sources = parts.sources, .changes = parts.changes}, *contact).entries() : QList<MenuEntry>();
    }
    case SidebarRow::Kind::page:
        break;
    }
    if (!row.pane)
        return {};
    // Today, Tomorrow and Coming Up are all filled from these two apps, so they share one menu.
    const QList<Source> days{Source::calendar, Source::reminders};
    switch (row.pane->kind) {
    case Pane::Kind::home:
        return homeMenu();
    case Pane::Kind::today:
    case Pane::Kind::tomorrow:
    case Pane::Kind::comingUp:
        return PaneMenu(parts.actions, parts.navigation, days).entries();
    case Pane::Kind::stream:
        return PaneMenu(parts.actions, parts.navigation, {Source::notes, Source::stickies, Source::pages, Source::numbers}).entries();
    case Pane::Kind::people:
        return PaneMenu(parts.actions, parts.navigation, {Source::contacts, Source::messages}).entries();
    case Pane::Kind::saves:
        return PaneMenu(parts.actions, parts.navigation, {Source::safari}).entries();
    case Pane::Kind::inbox:
        return PaneMenu(parts.actions, parts.navigation, {Source::mail, Source::messages, Source::calls}).entries();
    case Pane::Kind::connections:
        return {MenuEntry::item(SidebarTexts::accounts(), [actions = &parts.actions] { actions->openURL(SidebarTexts::accountsLink()); }),
                MenuEntry::item(SidebarTexts::privacy(), [actions = &parts.actions] { actions->openURL(SidebarTexts::privacyLink()); })};
    // Plans and Settings end here and have no menu.
    default:
        return {};
    }
}

QList<MenuEntry> Sidebar::headerMenu(SidebarSection::Kind section) const
{
    // The actions hold a copy, since this object may be gone when one is chosen. Copying is cheap,
    // as a Sidebar is only a set of references.
    const Sidebar self = *this;
    if (section == SidebarSection::Kind::projects)
        return {MenuEntry::item(SidebarTexts::newProjectEntry(), [self] { self.newProject(); }),
                MenuEntry::item(SidebarTexts::newFolderEntry(), [self] { self.newFolder(SideSection::projects); })};
    if (section == SidebarSection::Kind::apps)
        return {MenuEntry::item(SidebarTexts::newFolderEntry(), [self] { self.newFolder(SideSection::apps); })};
    return {};
}

void Sidebar::newProject() const
{
    // An empty prompt asks for a new project; the Rename entry of ProjectMenu passes the project
    // along instead.
    parts.projects.setProjectPrompt(ProjectPrompt{});
}

void Sidebar::newFolder(SideSection section) const
{
    // The new id sets this prompt apart from an earlier one. The rest stays unset: no folder to
    // put it in and no row to move into it.
    parts.sidebar.setFolderPrompt(FolderPrompt{QUuid::createUuid(), section, std::nullopt, std::nullopt, std::nullopt});
}

#include "moc_Sidebar.cpp"
