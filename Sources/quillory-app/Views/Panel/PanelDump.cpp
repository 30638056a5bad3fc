/*
 * Turns the two panel models into JSON objects. Both overloads of dump read their model through
 * const getters, and the rows of either go through the same helper, so a line has the same keys
 * wherever it appears. Texts that may be absent go through PageDump::text, while the alert and red
 * flags are written only when they are set.
 */
#include "Views/Panel/PanelDump.h"

#include "Views/Panel/MenuBarPanelModel.h"
#include "Views/Panel/PrivatePanelModel.h"
#include "Views/Parts/PageDump.h"

namespace {

// The array keeps the order of the list, and an empty list gives an empty array rather than
// nothing.
QJsonArray lines(const QList<MenuBarPanelModel::Line> &lines)
{
    QJsonArray array;
    for (const MenuBarPanelModel::Line &line : lines) {
        QJsonObject object{{QStringLiteral("lead"), line.lead},
                           {QStringLiteral("bundleID"), line.bundleID},
                           {QStringLiteral("title"), line.title},
                           {QStringLiteral("trail"), PageDump::text(line.trail)},
                           {QStringLiteral("item"), line.item.id}};
        // An ordinary line has no such key at all, so a reader has to take its absence as false.
        if (line.alert)
            object.insert(QStringLiteral("alert"), true);
        array.append(object);
    }
    return array;
}

} // namespace

QJsonObject dump(const MenuBarPanelModel &panel)
{
    QJsonArray counts;
    for (const MenuBarPanelModel::Count &count : panel.counts()) {
        QJsonObject object{{QStringLiteral("id"), count.id},
                           {QStringLiteral("bundleID"), count.bundleID},
                           {QStringLiteral("value"), count.value},
                           {QStringLiteral("unit"), count.unit},
                           {QStringLiteral("pane"), PageDump::pane(count.pane)}};
        if (count.red)
            object.insert(QStringLiteral("red"), true);
        counts.append(object);
    }
    // QJsonObject sorts its keys, so the order written here does not show in the result. The inner
    // arrays do keep their order: today, open and help are told apart by position alone.
    return QJsonObject{{QStringLiteral("private"), panel.showsPrivate()},
                       {QStringLiteral("conversation"), panel.showsConversation()},
                       {QStringLiteral("counts"), counts},
                       {QStringLiteral("today"), QJsonArray{panel.todayTitle(), panel.todayDate()}},
                       {QStringLiteral("empty"), PageDump::text(panel.emptyText())},
                       {QStringLiteral("events"), lines(panel.events())},
                       {QStringLiteral("reminders"), lines(panel.reminders())},
                       {QStringLiteral("recentTitle"), panel.recentTitle()},
                       {QStringLiteral("recent"), lines(panel.recent())},
                       {QStringLiteral("open"), QJsonArray{panel.openTitle(), PageDump::pane(panel.openPane())}},
                       {QStringLiteral("help"), QJsonArray{panel.hideHelp(), panel.settingsHelp(), panel.quitHelp()}}};
}

QJsonObject dump(const PrivatePanelModel &panel)
{
    QJsonArray people;
    for (const PrivatePanelModel::PersonRow &row : panel.people())
        people.append(QJsonObject{{QStringLiteral("id"), row.person.id},
                                  {QStringLiteral("name"), row.person.title},
                                  {QStringLiteral("count"), row.count},
                                  {QStringLiteral("menu"), PageDump::menu(panel.personMenu(row.person))}});
    // The shared helper knows nothing of menus, so the loop below adds them afterwards.
    QJsonArray items = lines(panel.items());
    // One object was appended for each line, in order, so the same index names the same item in
    // the array and in panel.items().
    for (qsizetype at = 0; at < items.size(); ++at) {
        QJsonObject object = items[at].toObject();
        object.insert(QStringLiteral("menu"), PageDump::menu(panel.itemMenu(panel.items()[at].item)));
        // toObject gave a copy, so without putting it back the menu would be lost.
        items[at] = object;
    }
    // The locked notes go in without menus, as the panel offers none on those rows.
    return QJsonObject{{QStringLiteral("title"), panel.title()},
                       {QStringLiteral("problem"), PageDump::text(panel.problem())},
                       {QStringLiteral("empty"), PageDump::text(panel.emptyText())},
                       {QStringLiteral("headings"), QJsonArray{panel.peopleTitle(), panel.itemsTitle(), panel.notesTitle()}},
                       {QStringLiteral("people"), people},
                       {QStringLiteral("items"), items},
                       {QStringLiteral("lockedNotes"), lines(panel.lockedNotes())},
                       {QStringLiteral("footer"), QJsonArray{panel.lockTitle(), panel.hideTitle()}},
                       {QStringLiteral("footnote"), panel.footnote()}};
}
