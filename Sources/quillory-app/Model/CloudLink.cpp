/*
 * Opens the link through the installed maker, or wraps a CloudSender in an adapter that forwards
 * each call. The maker is a single value for the whole process, so ScopedCloudLink saves and
 * restores it, and nested scopes have to end in reverse order.
 */
#include "Model/CloudLink.h"

#include "CloudSync/CloudSender.h"

namespace {

// Built on first use, so it is ready even for a call made during static initialization.
CloudLink::Maker &installed()
{
    static CloudLink::Maker maker;
    return maker;
}

class SenderLink final : public CloudLink {
public:
    explicit SenderLink(std::shared_ptr<CloudSender> sender) : sender(std::move(sender)) {}

    void setOnStatus(std::function<void(const CloudStatus &)> handler) override { sender->setOnStatus(std::move(handler)); }
    void setOnWantsPlan(std::function<void()> handler) override { sender->setOnWantsPlan(std::move(handler)); }
    CloudStatus currentStatus() const override { return sender->currentStatus(); }
    CloudLedger ledgerSnapshot() const override { return sender->ledgerSnapshot(); }
    void push(const CloudPlan &plan) override { sender->push(plan); }
    QCoro::Task<void> send() override { return sender->send(); }
    QCoro::Task<void> checkAccount() override { return sender->checkAccount(); }
    QCoro::Task<void> turnOff() override { return sender->turnOff(); }

private:
    std::shared_ptr<CloudSender> sender;
};

} // namespace

std::shared_ptr<CloudLink> CloudLink::open(const QString &folder)
{
    if (installed())
        return installed()(folder);
    std::shared_ptr<CloudSender> sender = CloudSender::make(folder);
    // Checked before wrapping, so callers get null instead of a link around nothing.
    if (!sender)
        return nullptr;
    return std::make_shared<SenderLink>(std::move(sender));
}

void CloudLink::install(Maker maker)
{
    installed() = std::move(maker);
}

// The old maker is copied before the body replaces it.
ScopedCloudLink::ScopedCloudLink(CloudLink::Maker maker) : previous(installed())
{
    CloudLink::install(std::move(maker));
}

ScopedCloudLink::~ScopedCloudLink()
{
    CloudLink::install(std::move(previous));
}
