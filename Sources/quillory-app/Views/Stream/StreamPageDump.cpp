/*
 * Turns one evaluation of the Stream page into JSON. dump() calls page.shown() once and reads the
 * time once, then walks the runs in page order and words item and stack cards against that one
 * moment. The helpers each turn one kind of cell into an object and take most of their words from
 * the card classes, so a change of wording there shows up here.
 */
#include "Views/Stream/StreamPageDump.h"

#include "Model/DisplayTime.h"
#include "Views/Parts/PageDump.h"
#include "Views/Rows/DueCard.h"
#include "Views/Rows/StackCard.h"
#include "Views/Rows/StreamCard.h"
#include "Views/Stream/StreamPage.h"

#include <QJsonArray>

namespace {

// The tint and files keys are left out unless they apply, so a plain card has four keys. A sticky
// without a color of its own says "secondary".
QJsonObject card(const Item &item, Date now)
{
    QJsonObject object{{QStringLiteral("card"), item.id},
                       {QStringLiteral("title"), StreamCard::title(item)},
                       {QStringLiteral("time"), StreamCard::time(item, now)},
                       {QStringLiteral("preview"), StreamCard::preview(item)}};
    if (item.source == Source::stickies)
        object.insert(QStringLiteral("tint"), item.colorHex.value_or(QStringLiteral("secondary")));
    if (!item.files.isEmpty())
        object.insert(QStringLiteral("files"), item.files.size());
    return object;
}

QJsonObject stackCard(const ItemStack &stack, Date now)
{
    return QJsonObject{{QStringLiteral("stack"), stack.id},
                       {QStringLiteral("label"), stack.label()},
                       {QStringLiteral("date"), StackCard::dateWord(stack, now)},
                       {QStringLiteral("titles"), QJsonArray::fromStringList(StackCard::titles(stack))},
                       {QStringLiteral("footer"), StackCard::footer(stack)},
                       {QStringLiteral("tooltip"), StackCard::tooltip(stack)}};
}

// The overdue key is written only when true, and nothing only when the card has such a line, so an
// absent key means no.
QJsonObject dueCard(const Stream::DueCard &due)
{
    QJsonArray rows;
    for (const Stream::DueCard::Row &row : due.rows) {
        QJsonObject object{{QStringLiteral("title"), row.title}, {QStringLiteral("due"), row.due}};
        if (row.overdue)
            object.insert(QStringLiteral("overdue"), true);
        rows.append(object);
    }
    QJsonObject object{{QStringLiteral("due"), due.countText()}, {QStringLiteral("rows"), rows}};
    if (const std::optional<QString> none = due.nothingDue())
        object.insert(QStringLiteral("nothing"), *none);
    return object;
}

} // namespace

QJsonObject dump(const StreamPage &page, const DayQueries &days, const DisplayTime &time)
{
    const StreamPage::Shown shown = page.shown();
    const Date now = time.now();
    QJsonArray chips;
    // Brackets mark the chosen chip, as in [All].
    for (const StreamPage::Chip &chip : shown.chips)
        chips.append(chip.selected ? QStringLiteral("[") + chip.label + QStringLiteral("]") : chip.label);
    QJsonArray runs;
    for (const StreamRun &run : shown.runs) {
        QJsonArray cells;
        // An open stack is a run by itself with the label and day word of its head, and its items
        // are written as plain cards; the continue keeps it from asCards below, which is for the
        // other kind of run.
        if (run.isOpened()) {
            const ItemStack &stack = run.asOpened();
            for (const Item &item : stack.items)
                cells.append(card(item, now));
            runs.append(QJsonObject{{QStringLiteral("id"), run.id()},
                                    {QStringLiteral("label"), stack.label()},
                                    {QStringLiteral("day"), StackCard::openDayWord(stack, now)},
                                    {QStringLiteral("cells"), cells}});
            continue;
        }
        // The due card goes only into the run numbered 0, the same condition StreamView::showRuns
        // uses, so the two must change together.
        if (run.asCards().number == 0 && shown.lead)
            cells.append(dueCard(Stream::DueCard::make(days, time)));
        for (const StreamEntry &entry : run.asCards().entries)
            cells.append(entry.isStack() ? stackCard(entry.asStack().stack, now) : card(entry.asItem(), now));
        runs.append(QJsonObject{{QStringLiteral("id"), run.id()}, {QStringLiteral("cells"), cells}});
    }
    // A page without a pick keeps the detail key and writes it as null.
    return QJsonObject{{QStringLiteral("title"), StreamPage::title()},
                       {QStringLiteral("subtitle"), StreamPage::subtitle()},
                       {QStringLiteral("items"), shown.items.size()},
                       {QStringLiteral("chips"), chips},
                       {QStringLiteral("runs"), runs},
                       {QStringLiteral("detail"), shown.detail ? QJsonValue(shown.detail->id) : QJsonValue()},
                       {QStringLiteral("empty"), PageDump::text(shown.empty)}};
}
