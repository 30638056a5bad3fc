/*
 * Gathers the references the rows need from the app model. `demoFiles` captures the model by
 * reference and asks it at each call, so the model must outlive every copy.
 */
#include "Views/Rows/RowParts.h"

#include "Model/AppModel.h"
#include "Model/WriteBacks.h"

RowParts RowParts::of(AppModel &model)
{
    return RowParts{
        .menu = {.actions = model.actions(),
                 .navigation = model.navigation(),
                 .projects = model.projectBook(),
                 .privacy = model.privacy(),
                 .sources = model.sources(),
                 .changes = model.changes()},
        .days = model.days(),
        .time = model.time(),
        .demoFiles = [&model] { return model.demoFilesReady(); },
    };
}
