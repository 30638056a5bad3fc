/*
 * Turns the two page models into JSON by asking them for the same values a view would draw,
 * without any widget. The arrays keep the pages' order of people, buttons and sections, while
 * QJsonObject sorts its keys, so the order in which fields are written below does not matter.
 * Optional values go through the PageDump helpers.
 */
#include "Views/People/PeopleDump.h"

#include "Views/Parts/PageDump.h"
#include "Views/People/PeoplePage.h"
#include "Views/People/PersonPage.h"

namespace {

// The link is optional: the button that opens Contacts has none, and PersonPage::run() then opens
// the card instead.
QJsonArray actions(const QList<PersonPage::Action> &actions)
{
    QJsonArray array;
    for (const PersonPage::Action &action : actions)
        array.append(QJsonObject{{QStringLiteral("title"), action.title},
                                 {QStringLiteral("icon"), action.bundleID},
                                 {QStringLiteral("link"), PageDump::text(action.link)}});
    return array;
}

// The count can be larger than the number of items, because PersonPage counts everything in a
// section but keeps only the first rows. The kind of rows comes from two flags: past matters only
// when events is set, so mail gives "items" and earlier meetings give "past events".
QJsonArray sections(const QList<PersonPage::Section> &sections)
{
    QJsonArray array;
    for (const PersonPage::Section &section : sections)
        array.append(QJsonObject{{QStringLiteral("label"), section.label},
                                 {QStringLiteral("icon"), section.bundleID},
                                 {QStringLiteral("count"), section.count},
                                 {QStringLiteral("rows"), section.events ? (section.past ? QStringLiteral("past events") : QStringLiteral("events"))
                                                                          : QStringLiteral("items")},
                                 {QStringLiteral("items"), PageDump::items(section.items)}});
    return array;
}

} // namespace

QJsonObject dump(const PeoplePage &page)
{
    QJsonArray rows;
    // rows() reads the card of everyone listed, not just a stretch, so the dump covers the whole
    // list.
    for (const PersonRow &row : page.rows())
        rows.append(QJsonObject{{QStringLiteral("id"), row.person.id},
                                {QStringLiteral("name"), row.name()},
                                {QStringLiteral("secondLine"), PageDump::text(row.secondLine())},
                                {QStringLiteral("trail"), PageDump::text(row.trail)}});
    return QJsonObject{{QStringLiteral("title"), PeoplePage::title()},
                       {QStringLiteral("subtitle"), PeoplePage::subtitle()},
                       {QStringLiteral("people"), rows},
                       {QStringLiteral("quiet"), PageDump::text(page.quiet())}};
}

QJsonObject dump(const PersonPage &page)
{
    // A page without its person gives just a title and the missing sentence. The return has to
    // come first, since the fields below dereference contact().
    if (!page.here())
        return QJsonObject{{QStringLiteral("title"), page.title()}, {QStringLiteral("quiet"), PersonPage::missing()}};
    return QJsonObject{{QStringLiteral("title"), page.title()},
                       {QStringLiteral("subtitle"), page.subtitle()},
                       {QStringLiteral("name"), page.contact()->title},
                       {QStringLiteral("snippet"), page.contact()->snippet},
                       {QStringLiteral("actions"), actions(page.actions())},
                       {QStringLiteral("sections"), sections(page.sections())},
                       {QStringLiteral("nothing"), PageDump::text(page.nothing())},
                       {QStringLiteral("movesAt"), PageDump::date(page.movesAt())}};
}
