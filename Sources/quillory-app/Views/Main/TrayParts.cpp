#include "Views/Main/TrayParts.h"

#include "Model/AppModel.h"
#include "Model/Keys.h"
#include "Model/WriteBacks.h"
#include "Views/AddLine/QuickAdd.h"
#include "Views/Ask/HomeConversation.h"
#include "Views/Main/AddLineParts.h"
#include "Views/Rows/RowParts.h"

MenuBarPanel::Parts trayParts(AppModel &model)
{
    return {.privacy = model.privacy(),
            .ask = model.ask(),
            .sources = model.sources(),
            .time = model.time(),
            .keys = model.keys(),
            .days = model.days(),
            .items = model.items(),
            .changes = model.changes(),
            .actions = model.actions(),
            .navigation = model.navigation(),
            .quickAdd = [&model](QWidget *parent) { return new QuickAdd(AddLineParts::quick(model), true, std::nullopt, parent); },
            .conversation = [&model](QWidget *parent) {
                return new HomeConversation(model.ask(), RowParts::of(model), false, MenuBarPanel::conversationHeight, parent);
            }};
}

QuickHide::Controller::Parts hideParts(AppModel &model)
{
    return {.privacy = model.privacy(),
            .keys = model.keys(),
            .tasks = model.tasks(),
            .defaults = model.defaults(),
            .demo = model.demo(),
            .cover = model.options().cover,
            .live = model.options().live,
            .hidden = [&model] { return model.hidden(); },
            .setHidden = [&model](bool hidden) { model.setHidden(hidden); },
            .opensHidden = [&model] { return model.opensHidden(); },
            .setOpensHidden = [&model](bool opens) { model.setOpensHidden(opens); },
            .setProblem = [&model](const QString &problem) { model.setProblem(problem); }};
}
