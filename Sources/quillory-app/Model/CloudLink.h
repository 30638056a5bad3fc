#pragma once

#include "CloudSync/CloudLedger.h"
#include "CloudSync/CloudPlan.h"
#include "CloudSync/CloudStatus.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// What the app model asks of the cloud sender (CloudSender): the model holds one while phone
// sync is open. Tests install a maker of their own, so the model's side of sync runs without a
// share.
class CloudLink {
public:
    using Maker = std::function<std::shared_ptr<CloudLink>(const QString &folder)>;

    virtual ~CloudLink() = default;

    // Both are called on the main thread.
    virtual void setOnStatus(std::function<void(const CloudStatus &)> handler) = 0;
    virtual void setOnWantsPlan(std::function<void()> handler) = 0;
    virtual CloudStatus currentStatus() const = 0;
    virtual CloudLedger ledgerSnapshot() const = 0;
    virtual void push(const CloudPlan &plan) = 0;
    virtual QCoro::Task<void> send() = 0;
    virtual QCoro::Task<void> checkAccount() = 0;
    // Throws CloudSender::ZoneDeleteRefused, or another error.
    virtual QCoro::Task<void> turnOff() = 0;

    // The sender of the sync folder; none when this build may not use the container or a state
    // file can't be read yet.
    static std::shared_ptr<CloudLink> open(const QString &folder);
    // An empty maker puts the real sender back. Tests use ScopedCloudLink.
    static void install(Maker maker);
};

class ScopedCloudLink {
public:
    explicit ScopedCloudLink(CloudLink::Maker maker);
    ~ScopedCloudLink();
    ScopedCloudLink(const ScopedCloudLink &) = delete;
    ScopedCloudLink &operator=(const ScopedCloudLink &) = delete;

private:
    CloudLink::Maker previous;
};
