#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

// The one way this program writes and moves files: every byte or a failure, a replace that
// never leaves a half-written file under the real name, and a move that never overwrites.
namespace FileWrite {

// Writes every byte to fd, going on after short writes and interruptions. No on any failure,
// with errno set.
bool writeAll(int fd, const char *bytes, size_t length);
bool writeAll(int fd, const QByteArray &bytes);

// What replace needs besides the path and the bytes.
struct ReplaceOptions {
    mode_t mode = 0600;
    // Called with the temporary file's path once it is written and synced, just before the
    // rename (tests stop a writer there).
    std::function<void(const QString &temporaryPath)> beforeRename;
};

// Replaces the file at path with bytes: a fresh temporary file beside it (exclusive, mode
// options.mode), every byte written, fsync, close checked, rename over the path, fsync of the
// folder. Answers none on success, else a sentence naming the step and the system's reason;
// on failure the old file is as it was and no temporary file is left.
std::optional<QString> replace(const QString &path, const QByteArray &bytes, const ReplaceOptions &options = {});

// Writes a new file at path the way replace does, but never over anything: the last step is
// moveNoReplace. When something is at path by then (errno EEXIST), that stays, the written copy
// is dropped and the answer is the sentence of the failed create, as for any other failure.
std::optional<QString> create(const QString &path, const QByteArray &bytes, const ReplaceOptions &options = {});

// Renames from to to, failing (errno EEXIST) when something is already at to.
bool moveNoReplace(const QString &from, const QString &to);

// Moves the file at path to base, or when that name is taken to base + "-2", "-3" and so on,
// never replacing anything (RENAME_NOREPLACE). Answers the name used, or none with errno set
// when the move failed for another reason than a taken name.
std::optional<QString> moveAside(const QString &path, const QString &base);
// The same with the names given by name(1), name(2), ... for as long as they are taken.
std::optional<QString> moveAside(const QString &path, const std::function<QString(int number)> &name);

} // namespace FileWrite
