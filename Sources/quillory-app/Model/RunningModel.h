#pragma once

#include "Model/NamedApp.h"

#include <QString>

#include <optional>

class AgentDesk;
class DisplayTime;
class Navigation;

// The running model, for the code that is handed no part of it: the intents, which the bus and
// the checks run, and the app names, icons and marks any view draws. Each answer is the model's
// while it lives, from the end of its construction; with no model there is none. Main thread only.
namespace RunningModel {

// The minute clock and the display zone.
const DisplayTime *time();
// The page, the search and their history.
Navigation *navigation();
// The agent desk, once the model has made one.
AgentDesk *agents();
// Whether the model is quick-hidden; no without one.
bool hidden();
// Whether the app is on the machine the model stands for (AppModel::isInstalled).
std::optional<bool> isInstalled(const QString &bundleID);
// The demo machine's app of another maker (AppModel::outsideApp).
std::optional<NamedApp> outsideApp(const QString &bundleID);

} // namespace RunningModel
