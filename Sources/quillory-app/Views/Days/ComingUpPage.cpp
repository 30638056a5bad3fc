#include "Views/Days/ComingUpPage.h"

#include "Model/DayQueries.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"
#include "Views/Parts/DayHeader.h"

ComingUpPage::ComingUpPage(const DayQueries &dayQueries, const SourceStatus &sources) : dayQueries(dayQueries), made(makeBlocks())
{
    const QSet<Source> &enabled = sources.enabled();
    noSources = !enabled.contains(Source::calendar) && !enabled.contains(Source::reminders);
    if (enabled.contains(Source::calendar))
        further = int(dayQueries.eventsBetween(dayQueries.day(furtherFrom), dayQueries.day(until)).size());
}

QList<ComingUpPage::Block> ComingUpPage::makeBlocks() const
{
    QList<Block> blocks;
    std::optional<Block> run;
    for (int offset = first; offset <= last; ++offset) {
        const Date day = dayQueries.day(offset);
        QList<Item> events = dayQueries.events(day);
        QList<Item> reminders = dayQueries.reminders(day);
        if (events.isEmpty() && reminders.isEmpty()) {
            if (!run)
                run = Block{Block::Kind::empty, offset, offset, day, {}, {}};
            run->last = offset;
            continue;
        }
        if (run) {
            blocks.append(*run);
            run.reset();
        }
        blocks.append(Block{Block::Kind::day, offset, offset, day, std::move(events), std::move(reminders)});
    }
    if (run)
        blocks.append(*run);
    return blocks;
}

QList<Item> ComingUpPage::events() const
{
    QList<Item> all;
    for (const Block &block : made)
        all += block.events;
    return all;
}

QString ComingUpPage::subtitle() const
{
    return When::monthDay(dayQueries.day(first)) + QStringLiteral(" to ") + When::monthDay(dayQueries.day(last));
}

QString ComingUpPage::days(const Block &block) const
{
    const QString from = DayHeader::word(dayQueries.day(block.first), block.first);
    if (block.first == block.last)
        return from;
    return from + QStringLiteral(" to ") + DayHeader::word(dayQueries.day(block.last), block.last);
}

std::optional<QString> ComingUpPage::furtherOut() const
{
    if (further < 1)
        return std::nullopt;
    return QString::number(further) + QStringLiteral(" more ") + (further == 1 ? QStringLiteral("event") : QStringLiteral("events"))
         + QStringLiteral(" further out");
}
