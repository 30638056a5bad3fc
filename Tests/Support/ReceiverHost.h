#pragma once

#include "CloudSync/CloudReceiver.h"
#include "Index/Index.h"
#include "TestLoop.h"

#include <QDir>
#include <QStringList>

#include <memory>

// What a phone companion would be: a receiver on its own sync folder and index copy, with the
// change notices and trace lines it was given.
class ReceiverHost {
public:
    explicit ReceiverHost(const QString &root)
        : folder(root + QStringLiteral("/cloud")), index((QDir().mkpath(folder), root + QStringLiteral("/copy.db")), std::nullopt)
    {
        make();
    }

    // A new receiver on the same folder and index, as at the next start.
    void make()
    {
        receiver.reset();
        receiver = CloudReceiver::make(folder, index, SyncEngine::Mode::manual);
        if (!receiver)
            return;
        receiver->onChange = [this] { ++changes; };
        receiver->trace = [this](const QString &line) {
            std::lock_guard hold(traceLock);
            traces.append(line);
        };
    }

    void fetch() { TestLoop::awaitTask(receiver->fetch()); }
    void checkTag() { TestLoop::awaitTask(receiver->checkTag()); }
    QStringList traced()
    {
        std::lock_guard hold(traceLock);
        return traces;
    }

    QString folder;
    Index index;
    std::shared_ptr<CloudReceiver> receiver;
    int changes = 0;

private:
    std::mutex traceLock;
    QStringList traces;
};
