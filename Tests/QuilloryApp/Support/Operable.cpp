/*
 * Turns an accessible-tree summary into non-fatal test failures reported at the caller's position.
 */
#include "Operable.h"

#include <gtest/gtest.h>

void expectOperable(const AccessibleTree::Summary &summary, std::source_location where)
{
    // With nothing interactive both lists are empty as well, so the check below would pass an
    // empty page.
    if (summary.interactive == 0) {
        ADD_FAILURE_AT(where.file_name(), int(where.line())) << "the walk finds nothing to operate: is the page shown?";
        return;
    }
    if (!summary.unnamed.isEmpty() || !summary.unreachable.isEmpty())
        ADD_FAILURE_AT(where.file_name(), int(where.line())) << "not every element is named and reached by Tab: " << summary.text().toStdString();
}

void expectOperable(QWidget &root, std::source_location where)
{
    expectOperable(AccessibleTree::summary(AccessibleTree::walk(root)), where);
}
