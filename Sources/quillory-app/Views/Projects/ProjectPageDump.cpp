/*
 * Turns what a project page shows for one query into JSON. dump() asks the view for its arranged
 * page and writes the parts in the order of the page, with rows() for lists of items and toolbar()
 * for the buttons. Texts come from ProjectPage's own methods, so a change of wording there shows
 * up in the result. Most optional parts are left out when they have nothing to show, so a missing
 * key carries meaning.
 */
#include "Views/Projects/ProjectPageDump.h"

#include "Views/Parts/PageDump.h"
#include "Views/Projects/ProjectPage.h"

#include <QJsonArray>

namespace {

// Keeps the order of the items it is given. "line" is added on top of the shared item fields just
// for saved links and files, where ProjectPage::line() has an answer.
QJsonArray rows(const QList<Item> &items)
{
    QJsonArray array;
    for (const Item &item : items) {
        QJsonObject row = PageDump::item(item);
        if (const std::optional<QString> line = ProjectPage::line(item))
            row.insert(QStringLiteral("line"), *line);
        array.append(row);
    }
    return array;
}

// Only the open-tabs entry carries "enabled": it needs at least one web page among the members,
// searched or not.
QJsonObject toolbar(const ProjectPage::Shown &page)
{
    const QString &name = page.project.name;
    return QJsonObject{{QStringLiteral("openTabs"),
                        QJsonObject{{QStringLiteral("title"), ProjectPage::openTabsTitle(page.tabs)},
                                    {QStringLiteral("enabled"), page.tabs > 0},
                                    {QStringLiteral("help"), ProjectPage::openTabsHelp()}}},
                       {QStringLiteral("saveTabs"), QJsonObject{{QStringLiteral("title"), ProjectPage::saveTabsTitle()},
                                                                {QStringLiteral("help"), ProjectPage::saveTabsHelp(name)}}},
                       {QStringLiteral("add"), QJsonObject{{QStringLiteral("title"), ProjectPage::addTitle()},
                                                           {QStringLiteral("help"), ProjectPage::addHelp(name)}}}};
}

} // namespace

QJsonObject dump(const ProjectPage &view, const QString &query)
{
    // This form of shown() reads the members from the book at each call, with no ProjectMembers in
    // between.
    const std::optional<ProjectPage::Shown> page = view.shown(query);
    // The placeholder stands alone: no title, toolbar or sections go with it, so nothing of a
    // private project is written while it is locked.
    if (!page)
        return QJsonObject{{QStringLiteral("placeholder"), QJsonObject{{QStringLiteral("title"), ProjectPage::placeholderTitle()},
                                                                       {QStringLiteral("symbol"), ProjectPage::placeholderSymbol()},
                                                                       {QStringLiteral("description"), ProjectPage::placeholderDescription()}}}};
    const QString &name = page->project.name;
    QJsonObject json{{QStringLiteral("title"), name},
                     {QStringLiteral("subtitle"), ProjectPage::subtitle(*page)},
                     {QStringLiteral("toolbar"), toolbar(*page)}};
    if (!page->members.isEmpty())
        json.insert(QStringLiteral("search"), ProjectPage::searchPlaceholder(name));
    // The members are tested before the search result, so an empty project gets its hints for any
    // query. "noMatch" means that there are members and the query left none of them.
    if (page->members.isEmpty()) {
        QJsonArray hints;
        // Each hint becomes one string with its symbol in brackets, as in "Save Safari's tabs,
        // from the toolbar [square.and.arrow.down]".
        for (const ProjectPage::Hint &hint : ProjectPage::emptyHints())
            hints.append(hint.text + QStringLiteral(" [") + hint.symbol + QLatin1Char(']'));
        json.insert(QStringLiteral("empty"), QJsonObject{{QStringLiteral("title"), ProjectPage::emptyTitle(name)},
                                                         {QStringLiteral("hints"), hints},
                                                         {QStringLiteral("note"), ProjectPage::emptyNote()}});
    } else if (page->shown.isEmpty()) {
        json.insert(QStringLiteral("noMatch"), ProjectPage::noMatch(name, query));
    }
    // One list with entries is enough to write both; the count is their sum, so 2 events and 3
    // reminders give 5.
    if (!page->upNextEvents.isEmpty() || !page->upNextReminders.isEmpty())
        json.insert(QStringLiteral("upNext"), QJsonObject{{QStringLiteral("count"), page->upNextEvents.size() + page->upNextReminders.size()},
                                                          {QStringLiteral("events"), rows(page->upNextEvents)},
                                                          {QStringLiteral("reminders"), rows(page->upNextReminders)}});
    QJsonArray sections;
    for (const ProjectPage::Section &section : page->sections)
        sections.append(QJsonObject{{QStringLiteral("app"), appName(section.source)},
                                    {QStringLiteral("bundleID"), bundleID(section.source)},
                                    {QStringLiteral("count"), section.items.size()},
                                    {QStringLiteral("items"), rows(section.items)}});
    // Written even when empty, unlike "upNext" and "maybe". That happens when the search finds
    // nothing or all that it finds is in Up next.
    json.insert(QStringLiteral("sections"), sections);
    // Suggestions belong to the page without a search; with a query they are neither written nor
    // worked out.
    if (query.isEmpty()) {
        const QList<Item> maybe = view.suggestions(page->project);
        if (!maybe.isEmpty()) {
            const QStringList lines = view.suggestionLines(page->project, maybe);
            QJsonArray suggested;
            // The index pairs each item with its line, which holds because suggestionLines()
            // returns one line per item in the same order.
            for (qsizetype at = 0; at < maybe.size(); ++at)
                suggested.append(QJsonObject{{QStringLiteral("id"), maybe.at(at).id},
                                             {QStringLiteral("title"), maybe.at(at).title},
                                             {QStringLiteral("line"), lines.at(at)}});
            json.insert(QStringLiteral("maybe"), QJsonObject{{QStringLiteral("count"), maybe.size()},
                                                             {QStringLiteral("rows"), suggested},
                                                             {QStringLiteral("note"), ProjectPage::suggestionsNote()}});
        }
    }
    return json;
}
