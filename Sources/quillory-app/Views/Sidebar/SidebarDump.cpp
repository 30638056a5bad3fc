/*
 * Turns the sidebar's sections, rows and menus into one JSON object. The walk goes section by
 * section in the sidebar's own order, and each row is written with the menu the sidebar gives for
 * it in that section. Kinds go out as fixed words, so reordering an enum leaves the output alone.
 * Optional fields are written only when they hold something.
 */
#include "Views/Sidebar/SidebarDump.h"

#include "Views/Parts/PageDump.h"
#include "Views/Sidebar/Sidebar.h"

namespace {

QString sectionKind(SidebarSection::Kind kind)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a kind added later. Without a case here, such a kind comes out as a null string.
    switch (kind) {
    case SidebarSection::Kind::pages: return QStringLiteral("pages");
    case SidebarSection::Kind::browse: return QStringLiteral("browse");
    case SidebarSection::Kind::projects: return QStringLiteral("projects");
    case SidebarSection::Kind::apps: return QStringLiteral("apps");
    case SidebarSection::Kind::people: return QStringLiteral("people");
    case SidebarSection::Kind::footer: return QStringLiteral("footer");
    }
    return {};
}

QString rowKind(SidebarRow::Kind kind)
{
    switch (kind) {
    case SidebarRow::Kind::page: return QStringLiteral("page");
    case SidebarRow::Kind::folder: return QStringLiteral("folder");
    case SidebarRow::Kind::project: return QStringLiteral("project");
    case SidebarRow::Kind::app: return QStringLiteral("app");
    case SidebarRow::Kind::person: return QStringLiteral("person");
    }
    return {};
}

QJsonObject row(const Sidebar &sidebar, SidebarSection::Kind section, const SidebarRow &row)
{
    // These three keys stand in every row, the menu even when it has no entries.
    QJsonObject object{{QStringLiteral("kind"), rowKind(row.kind)}, {QStringLiteral("label"), row.label},
                       {QStringLiteral("menu"), PageDump::menu(sidebar.rowMenu(section, row))}};
    // A folder's key is a fresh id each time one is made; its label names it.
    if (!row.key.isEmpty() && row.kind != SidebarRow::Kind::folder)
        object.insert(QStringLiteral("key"), row.key);
    if (row.symbol)
        object.insert(QStringLiteral("symbol"), *row.symbol);
    if (row.bundleID)
        object.insert(QStringLiteral("bundleID"), *row.bundleID);
    if (row.avatar)
        object.insert(QStringLiteral("avatar"), *row.avatar);
    if (row.pane)
        object.insert(QStringLiteral("pane"), PageDump::pane(*row.pane));
    if (row.badge)
        object.insert(QStringLiteral("badge"), *row.badge);
    // Depth 0 gets no key, while depth 2 gives "depth": 2.
    if (row.depth > 0)
        object.insert(QStringLiteral("depth"), row.depth);
    // Written for a closed folder too, as false; rows of other kinds have no such key.
    if (row.kind == SidebarRow::Kind::folder)
        object.insert(QStringLiteral("open"), row.open);
    // Position 0 is a real place, so the test is >= 0; a negative position leaves the key out.
    if (row.position >= 0)
        object.insert(QStringLiteral("position"), row.position);
    return object;
}

} // namespace

QJsonObject dump(const Sidebar &sidebar)
{
    QJsonArray sections;
    for (const SidebarSection &section : sidebar.sections()) {
        QJsonArray rows;
        for (const SidebarRow &one : section.rows)
            rows.append(row(sidebar, section.kind, one));
        QJsonObject object{{QStringLiteral("kind"), sectionKind(section.kind)}, {QStringLiteral("rows"), rows}};
        if (!section.header.isEmpty())
            object.insert(QStringLiteral("header"), section.header);
        // Unlike a row's menu, an empty header menu is left out altogether.
        if (const QList<MenuEntry> menu = sidebar.headerMenu(section.kind); !menu.isEmpty())
            object.insert(QStringLiteral("headerMenu"), PageDump::menu(menu));
        sections.append(object);
    }
    return QJsonObject{{QStringLiteral("sections"), sections}};
}
