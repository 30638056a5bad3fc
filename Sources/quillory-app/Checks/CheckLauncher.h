#pragma once

#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// Starts the scenario checks that the launch options ask for, at the end of the app model's
// construction: one main-thread task of the model per check.
namespace CheckLauncher {

// The built checks, by the name of their launch option.
using Entries = QHash<QString, AppModel::CheckEntry>;

// In a demo run, the demo checks in start order, with followMenus called after those up to
// CheckStyle::menusAfter; outside one, followMenus, then the live checks unless the build's
// channel is "release". A check asked for that is not built prints "FAIL " + its switch +
// " is not built" and ends the run with status 1.
void start(AppModel &model, const Entries &entries, const std::function<void()> &followMenus);

// "FAIL " + the switch + " runs only with --demo" for the first demo check asked for in a run
// that is no demo run; none otherwise. Such a run must end before it opens a window.
std::optional<QString> refusal(const LaunchOptions &options);

}
