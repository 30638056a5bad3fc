#pragma once

#include "Model/Pane.h"

class AppModel;
class Page;
struct Place;

// Which page shows a place: the search page while a search is typed, else the page of the
// pane's kind. A page joins the window with one line in the table.
namespace PageTable {

using Factory = Page *(*)(AppModel &model, const Place &place);

// The page of the place, new; a page showing the pane's name alone for a pane whose page is
// not built.
Page *make(AppModel &model, const Place &place);
// Whether the place's page is the one shown for `shown`: the one search page takes every
// search text, and each pane has its own page.
bool samePage(const Place &place, const Place &shown);

} // namespace PageTable
