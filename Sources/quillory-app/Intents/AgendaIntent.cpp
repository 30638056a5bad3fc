/*
 * Fetches one day's agenda from the agent desk and words it as a short text to be spoken.
 * perform() passes its day to tell(), which waits for the desk, picks the day by offset and gives
 * the same text back as value and dialog. say() does the wording from its arguments without
 * touching the desk, so it can be called with lists from elsewhere.
 */
#include "Intents/AgendaIntent.h"

#include "AgentServer/AgentDesk.h"
#include "Intents/IntentDesk.h"
#include "Model/When.h"

#include <algorithm>

namespace {

// Only so many events and reminders are read out.
constexpr qsizetype spoken = 5;

QString counted(qsizetype count, const QString &noun)
{
    return count == 1 ? QStringLiteral("1 ") + noun : QString::number(count) + QLatin1Char(' ') + noun + QLatin1Char('s');
}

// The day comes by value, so the coroutine needs nothing of the AgendaIntent, which IntentBus
// makes as a temporary that is gone before the desk answers.
QCoro::Task<IntentResult> tell(AgendaDay day)
{
    QCoro::Task<AgentDesk *> finding = IntentDesk::desk();
    AgentDesk *desk = co_await finding;
    const AgentDesk::SiriAgenda agenda = desk->siriAgenda(day == AgendaDay::tomorrow ? 1 : 0);
    const QString summary = AgendaIntent::say(day, agenda.events, agenda.reminders, agenda.closed);
    co_return IntentResult{summary, summary};
}

} // namespace

QCoro::Task<IntentResult> AgendaIntent::perform() const
{
    return tell(day);
}

QString AgendaIntent::say(AgendaDay day, const QList<Item> &events, const QList<Item> &reminders, const QStringList &closed)
{
    const QString name = day == AgendaDay::tomorrow ? QStringLiteral("Tomorrow") : QStringLiteral("Today");
    QStringList parts;
    // Both lists must be empty for "nothing on"; with 1 event and no reminders the line is "Today:
    // 1 event and 0 reminders."
    if (events.isEmpty() && reminders.isEmpty())
        parts.append(name + QStringLiteral(": nothing on."));
    else
        parts.append(name + QStringLiteral(": ") + counted(events.size(), QStringLiteral("event")) + QStringLiteral(" and ") +
                     counted(reminders.size(), QStringLiteral("reminder")) + QLatin1Char('.'));
    if (!events.isEmpty()) {
        QStringList lines;
        // first() needs a count within the list, hence the min: 3 events give 3 lines, 7 give 5
        // and then "; and more.", while the count said above stays 7.
        for (const Item &event : events.first(std::min(events.size(), spoken))) {
            // An event without a start is worded as all day, which also keeps the dereference
            // below from an empty optional.
            if (event.allDay || !event.start)
                lines.append(event.title + QStringLiteral(", all day"));
            else
                lines.append(When::time(*event.start) + QLatin1Char(' ') + event.title);
        }
        parts.append(lines.join(QStringLiteral("; ")) + (events.size() > spoken ? QStringLiteral("; and more.") : QStringLiteral(".")));
    }
    if (!reminders.isEmpty()) {
        QStringList titles;
        for (const Item &reminder : reminders.first(std::min(reminders.size(), spoken)))
            titles.append(reminder.title);
        parts.append(QStringLiteral("Due: ") + titles.join(QStringLiteral(", ")) +
                     (reminders.size() > spoken ? QStringLiteral(" and more.") : QStringLiteral(".")));
    }
    if (!closed.isEmpty())
        parts.append(QStringLiteral("Not included: ") + closed.join(QStringLiteral(" and ")) + QLatin1Char('.'));
    return parts.join(QLatin1Char(' '));
}
