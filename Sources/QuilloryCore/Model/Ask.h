#pragma once

#include <QHashFunctions>

// How access to a source's data is obtained.
enum class Ask {
    prompt,     // the system's own permission prompt
    automation, // consent to drive the app by script
    fullDisk,   // Full Disk Access, for reading the app's own store files
    shortcut,   // a helper shortcut installed in Shortcuts first
    none,       // nothing to ask
};

inline size_t qHash(Ask ask, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(ask), seed);
}
