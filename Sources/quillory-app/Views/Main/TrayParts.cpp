#include "Views/Main/TrayParts.h"

#include "Model/AppModel.h"
#include "Model/WriteBacks.h"
#include "Views/AddLine/QuickAdd.h"
#include "Views/Ask/HomeConversation.h"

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
            .quickAdd = [&model](QWidget *parent) { return new QuickAdd(model, true, std::nullopt, parent); },
            .conversation = [&model](QWidget *parent) {
                return new HomeConversation(model, false, MenuBarPanel::conversationHeight, parent);
            }};
}
