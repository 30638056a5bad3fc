#pragma once

#include <QString>

// The mark of a running application: an exclusive advisory lock on a file in the support
// folder, held for as long as the application runs and released by the system when it ends,
// however it ends. The bridge looks at it to tell whether the application must be started.
class InstanceLock {
public:
    static constexpr const char *fileName = "quillory.lock";

    // folder: the support folder.
    explicit InstanceLock(QString folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    enum class Outcome {
        taken,
        // Another instance holds it.
        heldElsewhere,
        // The folder or the file cannot be made or opened: nothing says another instance runs.
        unavailable,
    };

    // Takes the lock, creating the folder (0700) and the file (0600) when missing; taken also
    // when this one already holds it.
    Outcome acquire();
    void release();
    bool held() const { return descriptor >= 0; }

    // Whether any instance (this process included) holds the lock in folder. Creates nothing.
    static bool isHeld(const QString &folder);

private:
    QString folder;
    int descriptor = -1;
};
