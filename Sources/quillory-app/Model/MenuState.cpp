#include "Model/MenuState.h"

#include "Model/AppModel.h"
#include "Model/Keys.h"

MenuState MenuState::of(const AppModel &model)
{
    MenuState state;
    state.keys = model.keys().map();
    // There is no on-device language model on this machine yet.
    state.ask = false;
    state.hidden = model.hidden();
    state.hasApps = !model.enabled().isEmpty();
    state.sidebar = model.sidebarShown();
    state.arranging = model.customizingHome();
    state.back = model.canGoBack();
    state.forward = model.canGoForward();
    return state;
}
