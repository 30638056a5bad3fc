#pragma once

#include "Date.h"

#include "Intents/IntentResult.h"

#include <QJsonObject>
#include <QString>
#include <QTimeZone>

#include <qcoro/qcorotask.h>

#include <functional>

class AgentDesk;

// What the intents share: the zone their dates are read in, the form dates go to the desk in,
// and the wait for the agent desk while the application is still starting. Main thread only.
namespace IntentDesk {

// How often the desk is looked for, and the pause after each look that fails.
inline constexpr int looks = 20;
inline constexpr double pause = 0.15;

// The running model's display zone, else the machine's own.
QTimeZone zone();
// "yyyy-MM-dd" for a day (dayOnly, or exactly midnight), else "yyyy-MM-ddTHH:mm", in zone().
QString text(Date date, bool dayOnly);
// The running model's agent desk, once there is one; refuses when none came after about
// 3 seconds of the process clock.
QCoro::Task<AgentDesk *> desk();
// The add intents' road: the desk, then its Siri add of the tool with the arguments made once
// the desk is there (so in the zone of that moment), then the dialog, the desk's reply unused.
QCoro::Task<IntentResult> add(QString tool, std::function<QJsonObject()> arguments, QString dialog);

} // namespace IntentDesk
