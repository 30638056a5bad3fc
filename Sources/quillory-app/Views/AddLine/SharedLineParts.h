#pragma once

#include "Model/AddLine.h"
#include "Views/Parts/SourceMenu.h"
#include "Views/Rows/RowParts.h"

class ModelChanges;

// What the long views of the model's shared line read: Home's line and the toolbar line's
// drop-down, each with its Ask conversation and its row of "New" chips.
struct SharedLineParts {
    AddLine &line;
    AddLine::Parts adds;
    ModelChanges &changes;
    // The conversation's rows.
    RowParts rows;
    // What the "New" chips open, switch and show through.
    SourceMenu::Parts apps;
};
