#pragma once

#include "FileIdentity.h"

#include <QString>

#include <optional>

// What the undo token of a text file an agent saved holds after "file:": the identity the file
// had when it was made, ":" and its full path, so undo can tell it from a file that took its
// name later. Tokens logged before identities were kept hold the path alone.
struct SavedFile {
    QString path;
    std::optional<FileIdentity> identity;

    bool operator==(const SavedFile &) const = default;

    QString rest() const;
    // None for a rest of neither form.
    static std::optional<SavedFile> fromRest(const QString &rest);
};
