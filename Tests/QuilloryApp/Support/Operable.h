#pragma once

#include "AccessibleTree.h"

#include <source_location>

class QWidget;

// What a page owes a keyboard and screen-reader user: every element there is to operate has a
// name and is reached by Tab. Fails the test at the caller with the summary's list of those that
// are not, and when the walk finds nothing to operate at all (a page not shown walks empty).
void expectOperable(const AccessibleTree::Summary &summary, std::source_location where = std::source_location::current());

// The same for the shown tree under `root`.
void expectOperable(QWidget &root, std::source_location where = std::source_location::current());
