#pragma once

#include "Checks/CheckLauncher.h"

// The scenario checks this build carries, by the name of their launch option. A check that has
// its CheckStyle row but no entry here is not built: asking for it ends the run with a FAIL.
namespace CheckEntries {

const CheckLauncher::Entries &all();
// A run's start of the checks (AppModel::Environment's startChecks): the check its options ask
// for, then the menu tracking.
void start(AppModel &model);

}
