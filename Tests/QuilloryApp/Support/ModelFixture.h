#pragma once

#include "AgentServer/AgentDesk.h"
#include "Clock.h"
#include "Connectors/MakeConnector.h"
#include "Defaults.h"
#include "Demo/Demo.h"
#include "EventStore.h"
#include "Fixtures/ItemFactory.h"
#include "Fixtures/QtPrinters.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Keychain.h"
#include "Model/AppModel.h"
#include "SystemEvents.h"
#include "TestLoop.h"
#include "TestMain.h"
#include "UserAuth.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

namespace ModelFixture {

// What a test seeds into the index stands in the source's own store: a model's launch reads again
// every connected source it may read (Notes and the folders' apps always, here), and a read of the
// empty stand-in store would replace the seeded items at whatever moment it lands. Reading a
// source the test seeded items of gives them back; asking goes to the source as ever.
class SeededStore final : public Connector {
public:
    SeededStore(std::unique_ptr<Connector> store, QList<Item> seeded) : Connector(store->source()), store(std::move(store)), seeded(std::move(seeded)) {}
    Access access() const override { return store->access(); }
    QCoro::Task<bool> requestAccess() const override { return store->requestAccess(); }
    QCoro::Task<QList<Item>> fetch() const override { return given(seeded); }

private:
    static QCoro::Task<QList<Item>> given(QList<Item> items) { co_return items; }

    std::unique_ptr<Connector> store;
    QList<Item> seeded;
};

// Points the machine's own time zone somewhere else for one scope.
class ScopedMachineZone {
public:
    explicit ScopedMachineZone(const char *zone)
    {
        if (const char *was = std::getenv("TZ"))
            previous = QByteArray(was);
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedMachineZone()
    {
        if (previous)
            setenv("TZ", previous->constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedMachineZone(const ScopedMachineZone &) = delete;
    ScopedMachineZone &operator=(const ScopedMachineZone &) = delete;

private:
    std::optional<QByteArray> previous;
};

// A point in time given as a wall-clock time in a zone.
inline Date at(const char *zone, int year, int month, int day, int hour = 0, int minute = 0)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(zone)));
}

// A model outside demo mode over a plain index the test fills first, on a virtual clock,
// with scripted owner checks and no outside events.
class Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = TestMain::scratch() + QStringLiteral("/model-") + QString::fromLatin1(info->test_suite_name()) +
                 QLatin1Char('-') + QString::fromLatin1(info->name());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        defaults = std::make_unique<Defaults>(folder + QStringLiteral("/defaults.plist"));
    }

    QString indexPath() const { return folder + QStringLiteral("/index.db"); }

    // Writes the items of each source into the index and connects those sources.
    void seed(const QList<Item> &items, const QSet<Source> &connected = {})
    {
        Index index(indexPath(), std::nullopt);
        QHash<Source, QList<Item>> bySource;
        for (const Item &item : items)
            bySource[item.source].append(item);
        seeded = bySource;
        for (auto it = bySource.cbegin(); it != bySource.cend(); ++it)
            index.replace(it.key(), it.value());
        for (Source source : connected)
            index.setEnabled(source, true);
        for (auto it = bySource.cbegin(); it != bySource.cend(); ++it)
            index.setEnabled(it.key(), true);
    }

    // What a model of this fixture reaches: its defaults, support folder, index, event store and
    // agent desk.
    AppModel::Environment environment() const
    {
        AppModel::Environment environment;
        environment.defaults = defaults.get();
        environment.support = folder + QStringLiteral("/support");
        environment.openIndex = [path = indexPath()](const QString &, bool) {
            return IndexOpener::Opened{std::make_unique<Index>(path, std::nullopt), std::nullopt};
        };
        environment.makeStore = [path = folder + QStringLiteral("/events.sqlite")] { return std::make_unique<LinuxEventStore>(path); };
        environment.makeAgents = AgentDesk::make;
        environment.demoData = std::make_shared<const Demo>();
        environment.makeConnector = [seeded = seeded](Source source, EventStore *store) -> std::unique_ptr<Connector> {
            std::unique_ptr<Connector> made = makeConnector(source, store);
            if (const auto items = seeded.constFind(source); items != seeded.cend())
                return std::make_unique<SeededStore>(std::move(made), *items);
            return made;
        };
        return environment;
    }

    std::unique_ptr<AppModel> make(const QStringList &arguments = {})
    {
        return std::make_unique<AppModel>(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + arguments), environment());
    }

    static void spin() { TestLoop::spin(); }
    void pass(double seconds) { TestLoop::pass(clock, seconds); }
    static bool until(const std::function<bool()> &condition, int milliseconds = 10000)
    {
        return TestLoop::until(condition, milliseconds);
    }
    // Runs a model operation to its end.
    template <class T>
    static T run(QCoro::Task<T> task, int milliseconds = 10000)
    {
        return TestLoop::awaitTask(std::move(task), milliseconds);
    }

    VirtualClock clock{Date{800000000}};
    ScopedClock scopedClock{clock};
    MemoryKeychain keychain;
    ScopedKeychain scopedKeychain{keychain};
    SystemEvents events;
    ScopedSystemEvents scopedEvents{events};
    ScriptedUserAuth auth;
    ScopedUserAuth scopedAuth{auth};
    QString folder;
    std::unique_ptr<Defaults> defaults;
    // The items seed() put into the index by source, which reading the source gives back.
    QHash<Source, QList<Item>> seeded;
};

inline Item event(const QString &key, Date start, double hours = 1, bool allDay = false)
{
    Item item = ItemFactory::item(Source::calendar, key, key);
    item.start = start;
    item.end = start.adding(hours * 3600);
    item.allDay = allDay;
    return item;
}

inline Item reminder(const QString &key, Date due, bool dateOnly = false, bool done = false)
{
    Item item = ItemFactory::item(Source::reminders, key, key);
    item.due = due;
    item.dueIsDateOnly = dateOnly;
    item.done = done;
    return item;
}

} // namespace ModelFixture
