#pragma once

#include <QString>

// The folders that hold the agent socket and the instance lock: ours alone, mode 0700.
namespace PrivateFolder {

// Makes path (its missing parents with the usual mode) and leaves it a directory owned by
// this user with no access for group or others, tightening the mode of an existing one.
// No when it cannot be made, is not a real directory, or belongs to someone else.
bool make(const QString &path);

} // namespace PrivateFolder
