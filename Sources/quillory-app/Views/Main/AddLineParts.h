#pragma once

#include "Views/AddLine/QuickAdd.h"
#include "Views/AddLine/SharedLineParts.h"
#include "Views/AddLine/ToolbarAdd.h"

class AppModel;

namespace AddLineParts {

// The add lines' parts as the model serves them, for whoever makes the lines.

// What every line asks and adds through.
AddLine::Parts adds(AppModel &model);
// What the row of "New" chips opens, switches and shows through.
SourceMenu::Parts apps(AppModel &model);
QuickAdd::Parts quick(AppModel &model);
// Home's line and the toolbar line's drop-down.
SharedLineParts shared(AppModel &model);
ToolbarAdd::Parts toolbar(AppModel &model);

} // namespace AddLineParts
