// Launch: everything that needs the outside world, once construction has returned.
#include "Model/AppModel.h"

#include "Clock.h"
#include "Connectors/Connector.h"
#include "ContactStore.h"
#include "Connectors/AccountScan.h"
#include "Defaults.h"
#include "EventStore.h"
#include "ListFormat.h"
#include "Model/Clocks/ClockStore.h"
#include "Model/DemoData.h"
#include "Model/DisplayTime.h"
#include "Model/PrivacyGate.h"
#include "Model/SourceStatus.h"
#include "SystemEvents.h"

#include <algorithm>

namespace {

// How often the clock ticks.
constexpr double tickInterval = 15;

} // namespace

void AppModel::launch()
{
    readAccess();
    startClock();
    watchSleep();
    scanAccounts();
    // The demo index already holds the demo data set; nothing outside is read or watched.
    if (demo())
        return;

    SourceSet waiting;
    for (const QString &key : userDefaults->textList(QStringLiteral("connect.waiting")).value_or(QStringList())) {
        const std::optional<Source> source = SourceInfo::fromRaw(key);
        if (source && !sources().enabled().contains(*source))
            waiting.insert(*source);
    }
    sources().setWaitingForDisk(waiting);

    // Each reconnect and first import runs as a task of its own, started in order, so a read
    // that hangs holds back neither the later sources nor the watchers. A store unchanged since
    // the last import is not read again.
    for (Source source : sources().waitingForDisk()) {
        if (sources().access().value(source, Access::notAsked) == Access::granted) {
            tasks().start([this, source]() -> MainTask {
                QCoro::Task<> connecting = setConnected(source, true);
                co_await std::move(connecting);
            });
        }
    }
    SourceSet unreadable = sources().needsAccess();
    for (Source source : SourceInfo::allCases()) {
        if (!sources().enabled().contains(source))
            continue;
        const Access state = sources().access().value(source, Access::notAsked);
        if (state == Access::granted) {
            startImport(source, Reading::ifChanged);
        } else if (source == Source::notes && state == Access::notAsked) {
            // Notes's consent cannot be known without asking; it is neither read nor reported.
        } else {
            unreadable.insert(source);
        }
    }
    sources().setNeedsAccess(unreadable);

    if (!sources().needsAccess().isEmpty()) {
        QStringList names;
        for (Source source : sources().needsAccess())
            names.append(appName(source));
        std::sort(names.begin(), names.end());
        setProblem(QStringLiteral("Quillory can't read ") + ListFormat::conjunction(names) +
                   QStringLiteral(" right now. Their last copy stays; turn access back on in Connections."));
    }
    refreshCounts();
    watchForChanges();
}

void AppModel::readAccess()
{
    // Every source is asked first and the answers stored together, so whatever follows access
    // is worked out once, not once per source.
    SourceStatus::AccessMap next = sources().access();
    for (Source source : SourceInfo::allCases())
        next.insert(source, demo() ? Access::granted : accessNow(source));
    sources().setAccess(next);
}

void AppModel::startClock()
{
    if (clock)
        Clock::current().cancel(*clock);
    clock = Clock::current().every(tickInterval, this, [this] { tick(); });
}

void AppModel::tick()
{
    displayTime->setNow(Clock::current().now());
    clocks().tidy(displayTime->now());
    if (gate->unlockedUntil() && *gate->unlockedUntil() <= displayTime->now())
        gate->relockNow();
}

void AppModel::watchSleep()
{
    SystemEvents &events = SystemEvents::current();
    for (auto signal : {&SystemEvents::willSleep, &SystemEvents::screenLocked})
        observers.append(connect(&events, signal, gate.get(), &PrivacyGate::relockNow, Qt::QueuedConnection));
}

void AppModel::scanAccounts()
{
    if (demo()) {
        sources().setAccounts(demoSet->accounts());
        return;
    }
    sources().setAccounts(AccountScan::read(eventStore.get()));
    userDefaults->set(QStringLiteral("accounts.scan"), sources().accounts().summary());
}

std::unique_ptr<Connector> AppModel::connector(Source source) const
{
    return makeConnectorFor(source, eventStore.get());
}

Access AppModel::accessNow(Source source) const
{
    return connector(source)->access();
}
