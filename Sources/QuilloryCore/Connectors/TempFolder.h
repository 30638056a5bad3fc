#pragma once

#include <QString>

// The per-user temporary folder: $XDG_RUNTIME_DIR/quillory, else a private folder made once per
// process under the system's temporary folder; always 0700 and ours. Files and folders in it
// are made under fresh names with exclusive creation, never under a fixed name that another
// user could take first. All three throw std::system_error when the folder cannot be made.
namespace TempFolder {

// The folder's path, made first when it is not there (or is no longer ours).
QString ensurePath();
// A new empty file, 0600, named prefix + a fresh UUID + suffix.
QString createFile(const QString &prefix, const QString &suffix);
// A new empty folder, 0700, named prefix + a fresh UUID.
QString createFolder(const QString &prefix);

}
