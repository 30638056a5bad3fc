#pragma once

#include "Views/Home/HomeView.h"

class AppModel;

namespace HomeParts {

// The Home page's parts as the model serves them, for whoever makes the page or its pieces.
HomeView::Parts of(AppModel &model);

} // namespace HomeParts
