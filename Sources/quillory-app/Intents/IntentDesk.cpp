/*
 * Gives the intents their shared time zone, date texts and access to the agent desk. The add
 * intents go through add(), which waits in desk() and only then builds the arguments, so that
 * dates put through text() use the running model's zone. A refusal from the wait or from the desk
 * reaches whoever awaits the task.
 */
#include "Intents/IntentDesk.h"

#include "AgentServer/AgentDesk.h"
#include "Connectors/ClockSleep.h"
#include "Intents/IntentTexts.h"
#include "Model/DisplayTime.h"
#include "Model/Refusal.h"
#include "Model/RunningModel.h"

QTimeZone IntentDesk::zone()
{
    if (const DisplayTime *time = RunningModel::time())
        return time->zone();
    return QTimeZone::systemTimeZone();
}

QString IntentDesk::text(Date date, bool dayOnly)
{
    const QDateTime local = date.toDateTime(zone());
    // Seconds are not looked at: 00:00:30 also gives the day alone, and 09:30 gives "T09:30" after
    // it.
    const bool midnight = local.time().hour() == 0 && local.time().minute() == 0;
    // The C locale keeps the digits and the form the same whatever language the user has set.
    const QLocale posix = QLocale::c();
    return posix.toString(local, dayOnly || midnight ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd'T'HH:mm"));
}

QCoro::Task<AgentDesk *> IntentDesk::desk()
{
    for (int look = 1;; ++look) {
        // Looks before the first pause, so a running application answers without delay; 20 pauses
        // of 0.15 s make the 3 seconds.
        if (AgentDesk *agents = RunningModel::agents())
            co_return agents;
        co_await ClockSleep(pause);
        if (look == looks)
            break;
    }
    throw Refusal(IntentTexts::stillOpening);
}

QCoro::Task<IntentResult> IntentDesk::add(QString tool, std::function<QJsonObject()> arguments, QString dialog)
{
    QCoro::Task<AgentDesk *> finding = desk();
    AgentDesk *agents = co_await finding;
    QCoro::Task<> adding = agents->siriAdd(tool, arguments());
    co_await adding;
    co_return IntentResult{std::nullopt, dialog};
}
