/*
 * Gathers from the model what the add lines are made with. The quick, shared and toolbar parts all
 * nest adds, so a change there reaches the three of them; shared also nests apps and the parts of
 * the rows.
 */
#include "Views/Main/AddLineParts.h"

#include "Model/AppModel.h"
#include "Model/WriteBacks.h"
#include "Views/Rows/RowParts.h"

namespace AddLineParts {

AddLine::Parts adds(AppModel &model)
{
    return {.ask = model.ask(), .tasks = model.tasks(), .projects = model.projectBook(), .adder = model.adder()};
}

SourceMenu::Parts apps(AppModel &model)
{
    return {.control = model.control(),
            .sources = model.sources(),
            .navigation = model.navigation(),
            .actions = model.actions(),
            .tasks = model.tasks()};
}

QuickAdd::Parts quick(AppModel &model)
{
    return {.adds = adds(model), .changes = model.changes()};
}

SharedLineParts shared(AppModel &model)
{
    return {.line = model.bar(), .adds = adds(model), .changes = model.changes(), .rows = RowParts::of(model), .apps = apps(model)};
}

ToolbarAdd::Parts toolbar(AppModel &model)
{
    return {.line = model.bar(), .adds = adds(model), .changes = model.changes(), .keys = model.keys()};
}

} // namespace AddLineParts
