#pragma once

#include "UpdateError.h"

#include <QString>

#include <optional>
#include <variant>

// The folder a copy of Quillory is installed in, and the one place an update changes:
//
//   <root>/versions/<short>-<build>/bin/quillory (and quillory-mcp, -script, -shortcuts)
//   <root>/versions/<short>-<build>/Info.plist
//   <root>/current -> versions/<short>-<build>
//
// An update is unpacked into a staging folder inside "versions", moved to its own folder (never
// over anything) and made current by renaming one new link over "current"; one earlier version
// is kept.
class InstallRoot {
public:
    // The root executable (a real path, links resolved) is installed in; none when it is not at
    // <root>/versions/<name>/bin/<program> with a link at <root>/current.
    static std::optional<InstallRoot> containing(const QString &executable);
    // The root of this process's executable, worked out once.
    static const std::optional<InstallRoot> &running();

    QString path() const { return root; }
    QString versions() const { return root + QStringLiteral("/versions"); }
    // The running version's folder, the one "bin" is in.
    QString versionFolder() const { return version; }
    QString current() const { return root + QStringLiteral("/current"); }
    // The program current points at, as a path through the link.
    QString currentProgram(const QString &program) const { return current() + QStringLiteral("/bin/") + program; }

    // Why an update may not change this root: the root, "versions" or "current" belongs to
    // someone else or is writable by others. None when it is safe.
    std::optional<QString> unsafe() const;
    // The same as an error of the code given, worded for the user.
    std::optional<UpdateError> refusal(UpdateError::Code code) const;

    // A new empty staging folder "versions/.staging-<random>", for this user alone, once the
    // root is found safe again; staging folders this user left behind go first.
    std::variant<QString, UpdateError> stage() const;
    // Once the root is found safe again, moves content to versions/<name>, points current at it
    // and removes every version but that one and the one current pointed at before. On an
    // error the root is as it was.
    std::optional<UpdateError> install(const QString &content, const QString &name) const;

private:
    struct Opened;
    // Opens the root and "versions" into opened and checks them and "current" on the open
    // folders; what makes the root unsafe, or none.
    std::optional<QString> open(Opened &opened) const;

    QString root;
    QString version;
};
