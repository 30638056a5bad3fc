#pragma once

#include "QuilloryApp/Support/ModelFixture.h"

#include "CloudSync/Cloud.h"
#include "CloudSync/CloudFiles.h"
#include "CloudSync/CloudHold.h"
#include "Connectors/Connector.h"
#include "Model/CloudLink.h"
#include "Model/PhoneSync.h"
#include "ScreenLock.h"

#include <QLocale>

#include <exception>

namespace CloudFixture {

// A sender that sends nothing: it keeps every plan it is given and answers as told.
class FakeLink final : public CloudLink {
public:
    void setOnStatus(std::function<void(const CloudStatus &)> handler) override { onStatus = std::move(handler); }
    void setOnWantsPlan(std::function<void()> handler) override { onWantsPlan = std::move(handler); }
    CloudStatus currentStatus() const override { return status; }
    CloudLedger ledgerSnapshot() const override { return ledger; }
    void push(const CloudPlan &plan) override { pushes.append(plan); }
    QCoro::Task<void> send() override
    {
        ++sends;
        co_return;
    }
    QCoro::Task<void> checkAccount() override
    {
        ++checks;
        co_return;
    }
    QCoro::Task<void> turnOff() override
    {
        ++turnOffs;
        if (turnOffError)
            std::rethrow_exception(turnOffError);
        co_return;
    }

    std::function<void(const CloudStatus &)> onStatus;
    std::function<void()> onWantsPlan;
    CloudStatus status;
    CloudLedger ledger;
    QList<CloudPlan> pushes;
    std::exception_ptr turnOffError;
    int sends = 0;
    int checks = 0;
    int turnOffs = 0;
};

// A source read as the test lists it; every other source is never read.
class Listed final : public Connector {
public:
    Listed(Source source, const QHash<Source, QList<Item>> &reads) : Connector(source), reads(reads) {}
    Access access() const override { return reads.contains(source()) ? Access::granted : Access::denied; }
    QCoro::Task<bool> requestAccess() const override { co_return false; }
    QCoro::Task<QList<Item>> fetch() const override { co_return reads.value(source()); }

private:
    const QHash<Source, QList<Item>> &reads;
};

// A ledger of records sent for the items.
inline CloudLedger ledgerOf(const QList<Item> &items)
{
    CloudLedger ledger;
    for (const Item &item : items)
        ledger.sent.insert(Cloud::recordName(item.id), {QStringLiteral("sent-digest"), item.id, rawValue(item.source)});
    return ledger;
}

inline QList<Item> numbered(Source source, int count, int from = 1)
{
    QList<Item> items;
    for (int n = from; n < from + count; ++n)
        items.append(ItemFactory::item(source, QString::number(n), QStringLiteral("Item %1").arg(n, 2, 10, QLatin1Char('0'))));
    return items;
}

// Models with phone sync on a fake sender, a fake screen lock and sources read from `reads`.
class Test : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    std::unique_ptr<AppModel> open(const QStringList &arguments = {})
    {
        AppModel::Environment environment = this->environment();
        environment.makeConnector = [this](Source source, EventStore *) -> std::unique_ptr<Connector> {
            return std::make_unique<Listed>(source, reads);
        };
        auto model = std::make_unique<AppModel>(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + arguments),
                                                environment);
        spin();
        return model;
    }

    QString cloudFolder() const { return folder + QStringLiteral("/support/cloud"); }

    // Waits until the fake sender has that many plans; the plan is made off the main thread.
    bool pushed(qsizetype count) { return until([&] { return link->pushes.size() >= count; }) && link->pushes.size() == count; }

    std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
    // Whether making a sender fails, as it does while a state file can't be read.
    bool refuse = false;
    int opens = 0;
    QStringList openedIn;
    ScopedCloudLink scopedLink{[this](const QString &in) -> std::shared_ptr<CloudLink> {
        ++opens;
        openedIn.append(in);
        return refuse ? nullptr : link;
    }};
    ScreenLock screen;
    ScopedScreenLock scopedScreen{screen};
    QHash<Source, QList<Item>> reads;
};

} // namespace CloudFixture
