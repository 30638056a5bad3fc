/*
 * Writes a day page or the coming-up page as one JSON object, with small helpers for the rows and
 * sections that both kinds of page draw on. Texts come from the page's own row and section
 * objects, and `parts` supplies the clock and the queries they are asked with. An absent card,
 * activity section or connect prompt is written as null, while the flags of a row are written only
 * when they hold. The order of rows rests on the arrays, as QJsonObject keeps its keys sorted
 * whatever order they are given in.
 */
#include "Views/Days/DaysDump.h"

#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Views/Days/ComingUpPage.h"
#include "Views/Days/DayPage.h"
#include "Views/Parts/DayHeader.h"
#include "Views/Parts/PageDump.h"

#include <QHash>
#include <QJsonArray>

namespace {

// `past` and `current` appear only when true, so a missing key reads as no. The first time text is
// asked for with the present time and can change from one dump to the next; a steady dump needs a
// steady clock in `parts`.
QJsonObject eventRow(const DayPage::Parts &parts, const EventRow &row)
{
    QJsonObject object{{QStringLiteral("id"), row.event.id},
                       {QStringLiteral("time"), QJsonArray{row.timeFirst(parts.time.now()), row.timeSecond()}},
                       {QStringLiteral("title"), row.event.title},
                       {QStringLiteral("detail"), row.detail()},
                       {QStringLiteral("color"), PageDump::text(row.event.colorHex)},
                       {QStringLiteral("map"), PageDump::text(row.mapPlace())}};
    if (row.past)
        object.insert(QStringLiteral("past"), true);
    if (row.current)
        object.insert(QStringLiteral("current"), true);
    return object;
}

QJsonObject reminderRow(const DayPage::Parts &parts, const ReminderRow &row)
{
    QJsonObject object{{QStringLiteral("id"), row.reminder.id},
                       {QStringLiteral("title"), row.reminder.title},
                       {QStringLiteral("detail"), row.detail()},
                       {QStringLiteral("due"), row.due(parts.time.now())},
                       {QStringLiteral("color"), PageDump::text(row.reminder.colorHex)}};
    // A reminder whose row hides its due wording gets no overdue flag, even when it is overdue.
    if (row.showDue && parts.days.isOverdue(row.reminder))
        object.insert(QStringLiteral("overdue"), true);
    return object;
}

QJsonObject schedule(const DayPage::Parts &parts, const Schedule &section)
{
    QJsonArray chips;
    for (const Item &event : section.allDay())
        chips.append(QJsonObject{{QStringLiteral("title"), event.title}, {QStringLiteral("color"), PageDump::text(event.colorHex)}});
    QJsonArray rows;
    // Runs one step past the last row, because the now line can stand after it. With two rows and
    // nowAt() at 2, steps 0 and 1 write the rows and step 2 writes the line alone; with nowAt() at
    // 0 the line comes before the first row.
    for (qsizetype at = 0; at <= section.rows().size(); ++at) {
        if (section.nowAt() == at)
            rows.append(QJsonObject{{QStringLiteral("nowLine"), section.nowText()}});
        if (at < section.rows().size())
            rows.append(eventRow(parts, section.rows().at(at)));
    }
    // `connect` holds the prompt only while Calendar is off, and null otherwise.
    return QJsonObject{{QStringLiteral("heading"), Schedule::heading},
                       {QStringLiteral("count"), section.count()},
                       {QStringLiteral("connect"), section.connected() ? QJsonValue() : QJsonValue(Schedule::connectLine)},
                       {QStringLiteral("quiet"), PageDump::text(section.quiet())},
                       {QStringLiteral("chips"), chips},
                       {QStringLiteral("rows"), rows}};
}

// The rows are written from whatever the section holds, even beside a connect prompt, since
// DueList keeps the reminders it was given whether or not Reminders is on.
QJsonObject due(const DayPage::Parts &parts, const DueList &section)
{
    QJsonArray rows;
    for (const ReminderRow &row : section.rows())
        rows.append(reminderRow(parts, row));
    return QJsonObject{{QStringLiteral("heading"), DueList::heading},
                       {QStringLiteral("count"), section.count()},
                       {QStringLiteral("connect"), section.connected() ? QJsonValue() : QJsonValue(DueList::connectLine)},
                       {QStringLiteral("empty"), PageDump::text(section.empty())},
                       {QStringLiteral("rows"), rows},
                       {QStringLiteral("more"), PageDump::text(section.more())}};
}

// No section gives null, which differs from a section without lines: that gives an object with an
// empty array. `count` is taken from all() and `lines` from shown(), so the two can differ.
QJsonValue activity(const std::optional<TouchedToday> &section)
{
    if (!section)
        return QJsonValue();
    QJsonArray lines;
    for (const TouchedToday::Line &line : section->shown())
        lines.append(QJsonObject{{QStringLiteral("time"), TouchedToday::time(line)},
                                 {QStringLiteral("text"), line.text},
                                 {QStringLiteral("count"), line.count},
                                 {QStringLiteral("item"), line.item.id}});
    return QJsonObject{{QStringLiteral("heading"), TouchedToday::heading},
                       {QStringLiteral("count"), section->all().size()},
                       {QStringLiteral("lines"), lines}};
}

} // namespace

QJsonObject dump(const DayPage::Parts &parts, const DayPage &page)
{
    // Starts as null and stays so without a next event, so the `nextUp` key is there on each day
    // page.
    QJsonValue card;
    if (const std::optional<NextUpCard> &next = page.nextUp())
        card = QJsonObject{{QStringLiteral("line"), next->line},
                           {QStringLiteral("title"), next->title},
                           {QStringLiteral("details"), next->details},
                           {QStringLiteral("event"), next->event.id}};
    return QJsonObject{{QStringLiteral("title"), page.title()},
                       {QStringLiteral("subtitle"), page.subtitle()},
                       {QStringLiteral("nextUp"), card},
                       {QStringLiteral("schedule"), schedule(parts, page.schedule())},
                       {QStringLiteral("due"), due(parts, page.due())},
                       {QStringLiteral("activity"), activity(page.activity())}};
}

// Joins two readings of the page: blocks() gives the days and empty runs in order, rows() the
// items. The items are gathered first, so that one lookup of people serves all the days, and the
// blocks are then written in their own order.
QJsonObject dump(const DayPage::Parts &parts, const ComingUpPage &page)
{
    QJsonArray blocks;
    // The days' rows read whole, and the people of all their events looked up together.
    const Sections<qsizetype> shown = page.rows();
    const QList<QList<Item>> whole = shown.whole();
    // Keyed by the index of a block in page.blocks(): heads[n] names the block whose items are
    // whole[n]. With heads 0 and 3, whole[1] belongs to block 3, and blocks 1 and 2 have no entry.
    QHash<qsizetype, QList<Item>> read;
    QList<Item> all;
    for (qsizetype at = 0; at < whole.size(); ++at) {
        read.insert(shown.heads.at(at), whole.at(at));
        all += whole.at(at);
    }
    const EventRow::People people = EventRow::peopleOfEventsAmong(parts.items, all);
    for (qsizetype at = 0; at < page.blocks().size(); ++at) {
        const ComingUpPage::Block &block = page.blocks().at(at);
        // One object stands for a whole run of empty days: a run from 2 to 4 is written as [2, 4].
        // It has no rows, so the rest of the step is skipped.
        if (block.kind == ComingUpPage::Block::Kind::empty) {
            blocks.append(QJsonObject{{QStringLiteral("empty"), QJsonArray{block.first, block.last}},
                                      {QStringLiteral("days"), page.days(block)},
                                      {QStringLiteral("text"), ComingUpPage::nothingPlanned},
                                      {QStringLiteral("takesBlocks"), block.takesBlocks()}});
            continue;
        }
        QJsonArray rows;
        // A block without an entry in `read` yields an empty list here, and so an empty `rows`
        // array.
        for (const Item &item : read.value(at)) {
            // Whatever is not from Calendar is written as a reminder, so an item of another source
            // in these rows would need a branch of its own.
            if (item.source == Source::calendar)
                rows.append(eventRow(parts, EventRow::of(item, people, false, false, false)));
            else
                rows.append(reminderRow(parts, ReminderRow{item, true, true}));
        }
        blocks.append(QJsonObject{{QStringLiteral("day"), block.first},
                                  {QStringLiteral("heading"), QJsonArray{DayHeader::word(block.day, block.first), DayHeader::date(block.day)}},
                                  {QStringLiteral("rows"), rows}});
    }
    return QJsonObject{{QStringLiteral("title"), page.title()},
                       {QStringLiteral("subtitle"), page.subtitle()},
                       {QStringLiteral("connect"), page.prompt() ? QJsonValue(ComingUpPage::connectLine) : QJsonValue()},
                       {QStringLiteral("blocks"), blocks},
                       {QStringLiteral("furtherOut"), PageDump::text(page.furtherOut())}};
}
