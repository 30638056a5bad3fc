/*
 * Copies what the menu commands show out of the model in one pass, so that two moments can be
 * compared by value.
 */
#include "Model/MenuState.h"

#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "Model/HomeLayout.h"
#include "Model/Keys.h"
#include "Model/Navigation.h"
#include "Model/SideLayouts.h"
#include "Model/SourceStatus.h"

MenuState MenuState::of(const AppModel &model)
{
    MenuState state;
    state.keys = model.keys().map();
    state.ask = model.ask().offered();
    state.hidden = model.hidden();
    // Only emptiness is kept: enabling a second source leaves the snapshot equal.
    state.hasApps = !model.sources().enabled().isEmpty();
    state.sidebar = model.sidebar().sidebarShown();
    state.arranging = model.home().customizingHome();
    state.back = model.navigation().canGoBack();
    state.forward = model.navigation().canGoForward();
    return state;
}
