/*
 * Works out the Coming up page as plain data from the day queries and the enabled sources. The
 * constructor builds the blocks once, and the rows and texts are derived from them afterwards. A
 * day with rows gets a block of its own, while neighbouring empty days are merged into one run.
 */
#include "Views/Days/ComingUpPage.h"

#include "Model/DayQueries.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"
#include "Views/Parts/DayHeader.h"

#include <QHash>

// makeBlocks() runs in the initializer list and reads the dayQueries member, so that member must
// stay declared before `made`.
ComingUpPage::ComingUpPage(const DayQueries &dayQueries, const SourceStatus &sources) : dayQueries(dayQueries), made(makeBlocks())
{
    const QSet<Source> &enabled = sources.enabled();
    noSources = !enabled.contains(Source::calendar) && !enabled.contains(Source::reminders);
    if (enabled.contains(Source::calendar))
        further = int(dayQueries.eventCount(dayQueries.day(furtherFrom), dayQueries.day(until)));
}

QList<ComingUpPage::Block> ComingUpPage::makeBlocks() const
{
    // Every day's events in one statement and its reminders in another.
    QHash<int, QList<qint64>> rows;
    // Covers 15 - 2 + 1 = 14 days. The events are assigned and the reminders then appended, so
    // this loop must come first: the other way round, a day's events would overwrite its
    // reminders.
    for (auto &[offset, events] : dayQueries.eventRows(last - first + 1, first))
        rows[offset] = std::move(events);
    for (const auto &[offset, reminders] : dayQueries.reminderRows(last - first + 1, first))
        rows[offset] += reminders;
    QList<Block> blocks;
    // The run of empty days still open. With rows on days 3 and 6 only, the blocks are empty 2,
    // day 3, empty 4 to 5, day 6 and empty 7 to 15.
    std::optional<Block> run;
    for (int offset = first; offset <= last; ++offset) {
        const Date day = dayQueries.day(offset);
        QList<qint64> shown = rows.take(offset);
        if (shown.isEmpty()) {
            if (!run)
                run = Block{Block::Kind::empty, offset, offset, day, {}};
            run->last = offset;
            continue;
        }
        if (run) {
            blocks.append(*run);
            run.reset();
        }
        blocks.append(Block{Block::Kind::day, offset, offset, day, std::move(shown)});
    }
    // A run that reaches the last day has no later day to close it.
    if (run)
        blocks.append(*run);
    return blocks;
}

Sections<qsizetype> ComingUpPage::rows() const
{
    // Each group is headed by its place among all blocks, not among the days: in the example above
    // the heads are 1 and 3. That lets a reader find the empty runs lying between two heads.
    QList<std::pair<qsizetype, QList<qint64>>> days;
    for (qsizetype at = 0; at < made.size(); ++at) {
        if (made.at(at).kind == Block::Kind::day)
            days.append({at, made.at(at).rows});
    }
    return Sections<qsizetype>::of(std::move(days), [this](QList<qint64> rows) { return dayQueries.pagesOf(std::move(rows)); });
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
