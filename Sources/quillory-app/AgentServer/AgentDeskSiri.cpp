// The entries of Siri and Shortcuts: the intents reach the desk in-process, behind a gate of
// their own, under one agent name, with refusals worded to the user.
#include "AgentServer/AgentDesk.h"

#include "AgentServer/DeskTexts.h"
#include "Clock.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/DayQueries.h"
#include "Model/Refusal.h"
#include "Model/When.h"
#include "Model/WriteBacks.h"

#include <algorithm>

namespace {

const QString siriAgent = QStringLiteral("Siri and Shortcuts");
// How many search results are looked at before the guard and the caller's limit cut them.
constexpr int resultsLookedAt = 200;

// A refusal meant for an agent, said to the user.
QString secondPerson(QString text)
{
    // Only these exact, case-sensitive phrases change; a refusal worded otherwise passes through
    // as it is.
    return text.replace(QStringLiteral("The user hasn't"), QStringLiteral("You haven't"))
        .replace(QStringLiteral("They can allow it"), QStringLiteral("You can allow it"))
        .replace(QStringLiteral("The user can let it"), QStringLiteral("You can let it"));
}

} // namespace

// The Siri entries come through here before they look up or add anything, siriOpen by way of
// siriItems, so a refusal here leaves nothing logged.
AgentGuard AgentDesk::siriGate() const
{
    if (!siriOn())
        throw Refusal(DeskTexts::siriOff);
    if (model.hidden())
        throw Refusal(DeskTexts::unavailable);
    return guardNow();
}

QCoro::Task<> AgentDesk::siriAdd(QString tool, QJsonObject args)
{
    // Outside the try, so the gate's refusals go out as they are, while those from add pass
    // through secondPerson.
    const AgentGuard guard = siriGate();
    try {
        // The true makes the addition count: it draws on the hourly budget and is refused while
        // the desk is held.
        QCoro::Task<QString> adding = add(tool, guard, std::move(args), siriAgent, true);
        co_await adding;
    } catch (const Refusal &refusal) {
        throw Refusal(secondPerson(refusal.text()));
    }
}

AgentDesk::SiriAgenda AgentDesk::siriAgenda(int offset)
{
    const AgentGuard guard = siriGate();
    const Date day = model.days().day(offset);
    SiriAgenda agenda;
    // A source the guard closes is named in closed, which tells it from one with an empty list.
    if (guard.canRead(Source::calendar))
        agenda.events = guard.filter(model.days().events(day));
    else
        agenda.closed.append(appName(Source::calendar));
    if (guard.canRead(Source::reminders))
        agenda.reminders = guard.filter(model.days().reminders(day));
    else
        agenda.closed.append(appName(Source::reminders));
    record(siriAgent, QStringLiteral("agenda"), QStringLiteral("Read the agenda for ") + When::day(day, Clock::current().now()));
    return agenda;
}

QList<Item> AgentDesk::siriFind(const QString &query, int limit) const
{
    const AgentGuard guard = siriGate();
    const QString words = query.trimmed();
    if (words.isEmpty())
        return {};
    // Filtered before the cut, so hidden items don't use up the limit: with limit 5 and 3 of 8
    // hits hidden, the other 5 still come back.
    QList<Item> found = guard.filter(model.index().searchWithGuests(words, resultsLookedAt));
    // The min keeps resize from padding a short list with blank items: 12 found with limit 20 stay
    // 12, and limit -1 gives none.
    found.resize(std::min(found.size(), qsizetype(std::max(limit, 0))));
    return found;
}

QList<Item> AgentDesk::siriItems(const QStringList &ids) const
{
    const AgentGuard guard = siriGate();
    if (ids.size() > DeskTexts::idLimit)
        throw Refusal(DeskTexts::tooManyIds);
    QList<Item> items;
    for (const QString &id : ids) {
        // Unknown and hidden ids are skipped alike, so siriOpen refuses both with the same text.
        if (const std::optional<Item> item = model.index().item(id); item && guard.shows(*item))
            items.append(*item);
    }
    return items;
}

Item AgentDesk::siriOpen(const QString &id)
{
    const QList<Item> found = siriItems({id});
    if (found.isEmpty())
        throw Refusal(DeskTexts::cannotFind);
    const Item &item = found.first();
    // Logged before opening: if record throws, the item isn't opened.
    record(siriAgent, QStringLiteral("open"),
           QStringLiteral("Opened ") + DeskTexts::quoted(item.title) + QStringLiteral(" in ") + appName(item.source));
    model.actions().open(item);
    return item;
}

QCoro::Task<QString> AgentDesk::callForCheck(QString tool, QJsonObject args, QString agent)
{
    if (!model.demo())
        throw Refusal(DeskTexts::demoOnly);
    QCoro::Task<QString> running = run(std::move(tool), std::move(args), std::move(agent));
    co_return co_await running;
}
