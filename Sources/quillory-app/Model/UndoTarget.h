#pragma once

// What the undo steps about one thing are registered against, so that they can be dropped
// together. It holds nothing: only its address counts, so it is never copied.
class UndoTarget {
public:
    UndoTarget() = default;
    UndoTarget(const UndoTarget &) = delete;
    UndoTarget &operator=(const UndoTarget &) = delete;
};
