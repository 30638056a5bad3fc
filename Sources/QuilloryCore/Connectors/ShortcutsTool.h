#pragma once

#include <QString>

#include <optional>

// The command-line tool that lists, signs, runs and imports shortcuts. This machine has no
// shortcuts app of the platform, so the tool is our own quillory-shortcuts program, beside the
// running executable; it keeps its library of shortcuts in the platform data folder and stands
// in for Freeform when a shortcut creates a board.
namespace ShortcutsTool {

// The program beside the running executable, or the path put in place by a ScopedPath.
QString path();

// Puts another tool in place for as long as it lives (tests, and stand-ins for a tool that
// fails or hangs).
class ScopedPath {
public:
    explicit ScopedPath(const QString &path);
    ~ScopedPath();
    ScopedPath(const ScopedPath &) = delete;
    ScopedPath &operator=(const ScopedPath &) = delete;

private:
    std::optional<QString> previous;
};

}
