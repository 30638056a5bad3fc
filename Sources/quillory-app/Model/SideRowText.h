#pragma once

#include "Model/SideLayout.h"
#include "Model/SideSection.h"

#include <QString>

class ProjectBook;
class SideLayouts;

// How an arrangeable sidebar section reads as text, in the live trace of its stored changes and
// in the sidebar check.
namespace SideRowText {

// A row's name: "[" + the folder's name + "]" ("[?]" for a folder the layout lacks), an app's
// key, a project's name (its key when there is no such project).
QString name(const SideLayouts &sidebar, const ProjectBook &book, SideSection section, const SideLayout::Row &row);
// The section's rows as shown, each indented two blanks per level, joined by " | ".
QString rows(const SideLayouts &sidebar, const ProjectBook &book, SideSection section);

}
