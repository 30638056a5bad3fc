/*
 * Lists today's reminders and fills what space is left with those of the next seven days. The
 * constructor reads everything once, makes at most twelve rows and keeps the full counts beside
 * them. The footer, pieces and counts strip are then answered from that state, though whether a
 * reminder is overdue is asked of the day queries again.
 */
#include "Views/Home/DueCard.h"

#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"
#include "Model/ItemActions.h"
#include "Views/Parts/CardFooter.h"

#include <algorithm>

namespace {

constexpr int fewest = 5;
constexpr int most = 12;
constexpr int laterDays = 7;

} // namespace

DueCard::DueCard(const DayQueries &days, const SourceStatus &sources, const DisplayTime &time, ItemActions &actions)
    : days(days), actions(actions), now(time.now()), connected(sources.enabled().contains(Source::reminders))
{
    // No card shows more than `most` rows, the week's after all of today's: only those are made.
    today = days.reminders(now);
    for (qsizetype k = 0; k < std::min<qsizetype>(today.size(), most); ++k)
        due.append(row(today.at(k)));
    for (int offset = 1; offset <= laterDays; ++offset) {
        for (const Item &reminder : days.reminders(days.day(offset))) {
            // Rows stop at twelve but counting goes on: with 10 due today and 5 in the week, two
            // of the week's rows are made and upcomingCount is 5.
            if (due.size() + upcoming.size() < most)
                upcoming.append(row(reminder));
            ++upcomingCount;
        }
    }
    undated = connected ? days.undatedReminders() : 0;
    upper = CardFooter::lines(fewest, today.size() + upcomingCount, most).upper;
}

std::optional<QString> DueCard::footer(int rows) const
{
    QStringList parts;
    // Compares with all of today's reminders, not the capped rows: 15 due today on 12 rows leaves
    // 3 to mention. The week's reminders that do not fit are not counted.
    if (rows < today.size())
        parts.append(CardFooter::more(today.size() - rows));
    if (undated >= 1)
        parts.append(QString::number(undated) + QStringLiteral(" with no date"));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

QList<CardPiece> DueCard::pieces(int rows) const
{
    if (!connected)
        return {NoteLine::notConnected(Source::reminders)};
    QList<CardPiece> shown;
    if (due.isEmpty())
        shown.append(NoteLine{QStringLiteral("Nothing due today."), std::nullopt});
    const qsizetype todays = std::min<qsizetype>(rows, due.size());
    for (qsizetype k = 0; k < todays; ++k)
        shown.append(due.at(k));
    // The note about nothing due takes a line itself. With 5 rows and nothing due, 4 remain for
    // the week; with 3 due, 2 remain.
    const qsizetype room = std::max<qsizetype>(rows - todays - (due.isEmpty() ? 1 : 0), 0);
    for (qsizetype k = 0; k < std::min(room, upcoming.size()); ++k)
        shown.append(upcoming.at(k));
    return shown;
}

void DueCard::count(TodayCounts &counts) const
{
    // Both counts cover all of today's reminders, including those beyond the rows made.
    counts.due = int(today.size());
    counts.late = int(std::count_if(today.cbegin(), today.cend(), [this](const Item &reminder) { return days.isOverdue(reminder); }));
}

HomeRow DueCard::row(const Item &reminder) const
{
    HomeRow shown;
    shown.id = reminder.id;
    shown.title = reminder.title;
    QStringList parts;
    for (const QString &part : {reminder.container, reminder.snippet}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    shown.sub = parts.join(QStringLiteral(" · "));
    shown.trail = When::due(reminder, now);
    shown.trailRed = days.isOverdue(reminder);
    shown.item = reminder;
    // Opens the Reminders app as a whole, not this reminder.
    shown.action = [&actions = actions] { actions.open(bundleID(Source::reminders)); };
    shown.lead = HomeRow::Ring{reminder.colorHex};
    return shown;
}
