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

// A run that must end before it opens a window: its line, and the status it ends with.
struct Refusal {
    QString line;
    int status = 1;
    bool operator==(const Refusal &) const = default;
};

// In a run that is no demo run: "FAIL " + the switch + " runs only with --demo" and status 1 for
// the first demo check asked for, else the cloud check's refusal with status 2 when one of its
// switches is given; none otherwise.
std::optional<Refusal> refusal(const LaunchOptions &options);

}
