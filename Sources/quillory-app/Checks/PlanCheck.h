#pragma once

#include "MainTask.h"

class AppModel;

// The plan check of --plan-check with --demo: projects, plans, runaway guards, mirrors and the
// agent tools, driven end to end through the app model and its agent desk on the demo data.
// It prints one line per assertion, then the summary, and ends the process.
namespace PlanCheck {

MainTask run(AppModel &model);

}
