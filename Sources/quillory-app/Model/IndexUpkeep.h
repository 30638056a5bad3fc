#pragma once

#include "Model/ContentChange.h"

// What the model brings up to date once a part has changed the index: the revision the pages
// follow, the counts and the private marks.
class IndexUpkeep {
public:
    virtual ~IndexUpkeep() = default;

    // Counts a revision of the index, noting what it changed: one that names nothing may have
    // touched anything.
    virtual void bumpRevision(const ContentChange &change = {}) = 0;
    // Recounts every source, less what is private.
    virtual void refreshCounts() = 0;
    // Reads the private marks again from the index.
    virtual void reloadPrivate() = 0;
};
