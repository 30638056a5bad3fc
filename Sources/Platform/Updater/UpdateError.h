#pragma once

#include <QString>

#include <memory>

// What stopped an update step: a sentence for the user, the domain that numbers it, its code
// there, and at most one error beneath it (the network's, the system's or the server's answer).
struct UpdateError {
    // The updater's own domain, named as the updater itself is, and its codes.
    static constexpr const char *domainName = "QuilloryUpdater";
    enum Code {
        noUpdate = 1,
        cannotStart = 2,
        refused = 3,
        unsafeAddress = 4,
        unreadable = 5,
        badSignature = 6,
        badFeed = 7,
        badArchive = 8,
        installFailed = 9,
        cancelled = 10,
        relaunchFailed = 11,
    };

    QString description;
    QString domain;
    int code = 0;
    std::shared_ptr<const UpdateError> underlying;

    // An error of the updater's domain.
    static UpdateError of(Code code, const QString &description);
    // The same with one error beneath it.
    static UpdateError of(Code code, const QString &description, const UpdateError &underlying);
    // The system's error number as an error of domain "POSIX".
    static UpdateError system(int number);
};
