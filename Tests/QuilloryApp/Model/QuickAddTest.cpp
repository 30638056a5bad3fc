// Quick add: planning typed lines on a fixed Wednesday morning in Berlin, and writing plans into
// this machine's stand-in apps, read back through the same readers an import uses.
#include "Model/AppModel.h"
#include "Model/ProjectBook.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "Clock.h"
#include "Connectors/CalendarConnector.h"
#include "Connectors/FreeformBoards.h"
#include "Connectors/FreeformConnector.h"
#include "Connectors/FreeformStore.h"
#include "Connectors/LinuxShares.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/NotesConnector.h"
#include "Connectors/RemindersConnector.h"
#include "Connectors/SafariConnector.h"
#include "Connectors/StickiesConnector.h"
#include "ContactStore.h"
#include "Defaults.h"
#include "EventStore.h"
#include "Fixtures/FreeformHome.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/ItemFactory.h"
#include "Fixtures/Programs.h"
#include "Fixtures/QtPrinters.h"
#include "Keychain.h"
#include "NotesStore.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "ScriptHost.h"
#include "ShareServices.h"
#include "StoreFile.h"
#include "SystemEvents.h"
#include "SystemSettings.h"
#include "TestLoop.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

// Readable failure messages for quick-add plans.
inline void PrintTo(const QuickPlan &plan, std::ostream *out)
{
    *out << '{' << rawValue(plan.dest).toStdString() << ", \"" << plan.title.toStdString() << "\", ";
    // The date is an instant, and it is shown on the Berlin clock whatever display zone the test
    // has set. A plan for 15:00 in Tokyo on 12 March therefore prints as 07:00 Berlin, and two
    // plans that print alike hold the same instant to the second.
    if (plan.date)
        *out << plan.date->toDateTime(QTimeZone("Europe/Berlin")).toString(Qt::ISODate).toStdString() << " Berlin";
    else
        *out << "no date";
    *out << (plan.hasTime ? ", timed, " : ", untimed, ") << (plan.url ? plan.url->toString().toStdString() : "no link") << '}';
}

namespace QUILLORY_UNITY_ID {

namespace {

using ModelFixture::at;
using MachineZone = ModelFixture::ScopedMachineZone;

// Leaving out hour and minute gives midnight, which is how a plan for a day without a time holds
// its date. berlin(2025, 3, 14) is thus the expected value for "Pay rent Friday".
Date berlin(int year, int month, int day, int hour = 0, int minute = 0)
{
    return at("Europe/Berlin", year, month, day, hour, minute);
}

// Takes the place of a real connector for a source the user has refused. Asking again changes
// nothing, and a fetch gives an empty list rather than an error, so a refusal can only be told
// from access() or requestAccess(). The factory in make() hands it out for sources in the
// fixture's denied set.
class DeniedConnector final : public Connector {
public:
    explicit DeniedConnector(Source source) : Connector(source) {}
    Access access() const override { return Access::denied; }
    QCoro::Task<bool> requestAccess() const override { co_return false; }
    QCoro::Task<QList<Item>> fetch() const override { co_return QList<Item>(); }
};

// The machine's event store with two faults a test can switch on: an account list that lacks
// every account, and lists that cannot be saved.
class FaultyStore final : public EventStore {
public:
    // Wraps a real store on the given file instead of faking one, so that what is not deliberately
    // broken is truly written and can be read back.
    explicit FaultyStore(const QString &path) : inner(std::make_unique<LinuxEventStore>(path))
    {
        // Whoever listens to the wrapper never sees the inner store, so its change signal has to
        // be passed on; without this, writes made through the wrapper would go unnoticed by those
        // listeners.
        connect(inner.get(), &EventStore::changed, this, &EventStore::changed);
    }

    // Reaches the inner store for the controls that tests call on it directly:
    // setAuthorizationStatus() and setWriteFailure().
    LinuxEventStore &machine() { return *inner; }
    bool noAccounts = false;
    bool refuseLists = false;

    AuthorizationStatus authorizationStatus(EntityType type) const override { return inner->authorizationStatus(type); }
    bool requestFullAccess(EntityType type) override { return inner->requestFullAccess(type); }
    // Only the account list is hidden. calendars() and the two default calendars still answer from
    // the inner store, so a reminder can be saved to the default list while a new list finds no
    // account to belong to.
    QList<Source> sources() const override { return noAccounts ? QList<Source>() : inner->sources(); }
    QList<Calendar> calendars(EntityType type) const override { return inner->calendars(type); }
    std::optional<Calendar> calendar(const QString &identifier) const override { return inner->calendar(identifier); }
    std::optional<Calendar> defaultCalendarForNewEvents() const override { return inner->defaultCalendarForNewEvents(); }
    std::optional<Calendar> defaultCalendarForNewReminders() const override { return inner->defaultCalendarForNewReminders(); }
    void saveCalendar(Calendar &calendar) override
    {
        // Thrown before the inner store is touched, so no half-made list is left behind.
        // saveReminder() does not look at this flag, which lets a test see where the reminder goes
        // once its list has failed.
        if (refuseLists)
            throw StoreError(QStringLiteral("The list can't be saved."));
        inner->saveCalendar(calendar);
    }
    void removeCalendar(const QString &identifier) override { inner->removeCalendar(identifier); }
    QList<Event> events(Date from, Date to, const std::optional<QStringList> &calendars) const override
    {
        return inner->events(from, to, calendars);
    }
    std::optional<Event> event(const QString &identifier) const override { return inner->event(identifier); }
    void saveEvent(Event &event) override { inner->saveEvent(event); }
    void removeEvent(const Event &event, Span span) override { inner->removeEvent(event, span); }
    QList<Reminder> incompleteReminders(std::optional<Date> from, std::optional<Date> to,
                                        const std::optional<QStringList> &calendars) const override
    {
        return inner->incompleteReminders(from, to, calendars);
    }
    QList<Reminder> completedReminders(Date from, Date to, const std::optional<QStringList> &calendars) const override
    {
        return inner->completedReminders(from, to, calendars);
    }
    std::optional<Reminder> reminder(const QString &identifier) const override { return inner->reminder(identifier); }
    void saveReminder(Reminder &reminder) override { inner->saveReminder(reminder); }
    void removeReminder(const QString &identifier) override { inner->removeReminder(identifier); }

private:
    std::unique_ptr<LinuxEventStore> inner;
};

// A sharing service that says it takes an item and then fails to keep it.
class FailingShares final : public ShareServices {
public:
    // Both questions are answered with yes so that a caller goes on to perform(), whose false is
    // the only sign of failure. This tests that the result of perform() is looked at, and not just
    // canPerform().
    bool has(const QString &) const override { return true; }
    bool canPerform(const QString &, const QVariantList &) const override { return true; }
    bool perform(const QString &, const QVariantList &) override { return false; }
};

// Returns the first match as a pointer into the list, or null when nothing matches. The list must
// outlive the pointer and stay unchanged meanwhile, so callers keep the list in a named variable
// and assert the pointer before using it.
const Item *find(const QList<Item> &items, const std::function<bool(const Item &)> &matches)
{
    for (const Item &item : items) {
        if (matches(item))
            return &item;
    }
    return nullptr;
}

// Gives each test its own folder, a clock that stands still until it is moved, and replacements
// for the keychain, system events and system settings. A test normally calls make(), then grant()
// if it writes events or reminders, then add(), and finally reads the stores back. The model is a
// local of the test body, so it is gone before the members it points to.
class QuickAddTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder carries the test's name, so tests with different names share no files. It is
        // removed before it is made, because a run that stopped early may have left an index or
        // event store that would change the counts.
        folder = TestMain::scratch() + QStringLiteral("/quickadd-") + QString::fromLatin1(info->name());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        defaults = std::make_unique<Defaults>(folder + QStringLiteral("/defaults.plist"));
        contacts = std::make_unique<LinuxContactStore>(folder + QStringLiteral("/contacts.sqlite"));
        scopedContacts = std::make_unique<ScopedContactStore>(*contacts);
        // The wording tests expect a 24-hour time such as "15:00", so the locale is fixed and not
        // taken from the machine. It is set for the whole process, which is why TearDown() has to
        // set it again for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    QString indexPath() const { return folder + QStringLiteral("/index.db"); }

    // A launched model over an index in which these sources are connected; a demo run with
    // "--demo".
    std::unique_ptr<AppModel> make(const QSet<Source> &connected = {}, const QStringList &arguments = {})
    {
        {
            // Connected sources are written straight into the index file before the model exists.
            // The inner block closes this Index again before the model opens its own on the same
            // path.
            Index index(indexPath(), std::nullopt);
            for (Source source : connected)
                index.setEnabled(source, true);
        }
        AppModel::Environment environment;
        // A plain pointer: the fixture keeps ownership, and tests may change preferences through
        // it after the model has been made, as the default-place cases do.
        environment.defaults = defaults.get();
        environment.support = folder + QStringLiteral("/support");
        environment.demoData = std::make_shared<const Demo>();
        // Both arguments are ignored so that the model opens the very file prepared above,
        // whatever path it asks for. With another file the connected sources would be lost.
        environment.openIndex = [path = indexPath()](const QString &, bool) {
            return IndexOpener::Opened{std::make_unique<Index>(path, std::nullopt), std::nullopt};
        };
        // The path is captured by value, so the factory does not depend on the fixture. It must go
        // on making a FaultyStore, since store() below casts to that type without a check.
        environment.makeStore = [path = folder + QStringLiteral("/events.sqlite")] { return std::make_unique<FaultyStore>(path); };
        environment.makeConnector = [this](Source source, EventStore *store) -> std::unique_ptr<Connector> {
            // The set is looked at when a connector is made, not when the model is. A test can
            // therefore add a source to denied after make() and still have the next connector for
            // it refuse.
            if (denied.contains(source))
                return std::make_unique<DeniedConnector>(source);
            return makeConnector(source, store);
        };
        // The program name goes first, as in a real argument list, and the test's own arguments
        // follow it.
        auto model = std::make_unique<AppModel>(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + arguments), environment);
        // Gives work the model queued while being built a turn on the loop, so a test does not
        // start in the middle of the launch.
        TestLoop::spin();
        return model;
    }

    // The cast is unchecked and holds only because makeStore above builds a FaultyStore.
    static FaultyStore &store(AppModel &model) { return static_cast<FaultyStore &>(model.store()); }

    // Sets the status on the inner store directly, for events and reminders alike, so no
    // permission request is involved. Without it a test's event and reminder writes end in a
    // "Connect … first" problem.
    static void grant(AppModel &model)
    {
        for (auto type : {EventStore::EntityType::event, EventStore::EntityType::reminder})
            store(model).machine().setAuthorizationStatus(type, EventStore::AuthorizationStatus::fullAccess);
    }

    // A project of the index; mirrored to Notes and Reminders when asked.
    static Project project(AppModel &model, const QString &name, bool mirrored)
    {
        // The id is built from the name in capitals, so "Garden" becomes "project:GARDEN" and its
        // switch is the preference "mirror.project:GARDEN". Calling this twice with one name gives
        // the same project id, and the later call decides whether it is mirrored.
        const Project made{QStringLiteral("project:") + name.toUpper(), name, Date{}, 0};
        model.index().setPref(QStringLiteral("mirror.") + made.id, mirrored ? std::optional<QString>(QStringLiteral("on")) : std::nullopt);
        return made;
    }

    // Plans a line and carries the plan out, as a user's entry would. The result has three
    // meanings: no value means the item was not taken and problem() says why, an empty string
    // means it was taken but has no id to give (stickies, journal), and other text is the new
    // item's id.
    std::optional<QString> add(AppModel &model, const QString &line, std::optional<Dest> preset = std::nullopt,
                               const std::optional<Project> &into = std::nullopt)
    {
        const std::optional<QuickPlan> plan = model.plan(line, preset);
        // This check does not end the function, so the next line must still cope with a missing
        // plan; it then uses an empty one instead of reading an optional without a value.
        EXPECT_TRUE(plan.has_value()) << line.toStdString();
        return TestLoop::awaitTask(model.addItem(plan.value_or(QuickPlan{}), into), 20000);
    }

    // Declared first, so the machine's zone is in force before the later members are built and is
    // released after they are gone.
    MachineZone zone{"Europe/Berlin"};
    // Wednesday, 12 March 2025, 10:00 in Berlin.
    VirtualClock clock{berlin(2025, 3, 12, 10, 0)};
    // Each scoped guard is declared after the object it refers to. Members are destroyed in
    // reverse order, so the guard ends while its object still exists; swapping a pair would break
    // that.
    ScopedClock scopedClock{clock};
    MemoryKeychain keychain;
    ScopedKeychain scopedKeychain{keychain};
    SystemEvents events;
    ScopedSystemEvents scopedEvents{events};
    RecordingSystemSettings settings;
    ScopedSystemSettings scopedSettings{settings};
    QSet<Source> denied;
    QString folder;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<LinuxContactStore> contacts;
    std::unique_ptr<ScopedContactStore> scopedContacts;
};

// ---- Planning ----

TEST_F(QuickAddTest, LinesArePlannedByTheirDatesTimesAndLinks)
{
    const auto model = make();
    // The expectations hang on the clock standing at Wednesday 12 March, 10:00. 3 March has
    // passed, so it moves to 2026; 9am has passed, so "Standup at 9am" moves to the 13th; 3pm is
    // still ahead, so it stays on the 12th. "next Wednesday" is a week on, the 19th, and not
    // today.
    const struct {
        const char *line;
        Dest dest;
        std::optional<Date> date;
        bool hasTime;
        const char *url;
    } rows[] = {
        {"Dentist tomorrow at 3pm", Dest::calendar, berlin(2025, 3, 13, 15, 0), true, nullptr},
        {"Pay rent Friday", Dest::reminders, berlin(2025, 3, 14), false, nullptr},
        {"Call Ann next Wednesday 9:30", Dest::calendar, berlin(2025, 3, 19, 9, 30), true, nullptr},
        {"Book club 3 March", Dest::reminders, berlin(2026, 3, 3), false, nullptr},
        {"Standup at 9am", Dest::calendar, berlin(2025, 3, 13, 9, 0), true, nullptr},
        {"Movie tonight", Dest::calendar, berlin(2025, 3, 12, 20, 0), true, nullptr},
        // Words without a time word give the day alone, whatever time the detector found.
        {"Call back in 2 hours", Dest::reminders, berlin(2025, 3, 12), false, nullptr},
        {"Meet 9 a.m", Dest::reminders, berlin(2025, 3, 13), false, nullptr},
        {"Taxes 4/15", Dest::reminders, berlin(2025, 4, 15), false, nullptr},
        {"🎂 party Friday evening", Dest::calendar, berlin(2025, 3, 14, 18, 0), true, nullptr},
        {"明日15時に歯医者", Dest::calendar, berlin(2025, 3, 13, 15, 0), true, nullptr},
        {"午後3時に電話", Dest::calendar, berlin(2025, 3, 12, 15, 0), true, nullptr},
        {"今夜 映画", Dest::reminders, berlin(2025, 3, 12), false, nullptr},
        {"来週の月曜日 面談", Dest::reminders, berlin(2025, 3, 17), false, nullptr},
        // Full-width digits are digits too.
        {"明日１０時半 打合せ", Dest::calendar, berlin(2025, 3, 13, 10, 30), true, nullptr},
        {"Read https://example.com/café tomorrow", Dest::readingList, berlin(2025, 3, 13), false, "https://example.com/caf%C3%A9"},
        // An e-mail address is a mailto: link, which is no reading-list link.
        {"Email ann@example.com about it", Dest::reminders, std::nullopt, false, nullptr},
        {"see example.org/docs.", Dest::readingList, std::nullopt, false, "http://example.org/docs"},
        {"Saturn notes, I may call", Dest::reminders, std::nullopt, false, nullptr},
    };
    for (const auto &row : rows) {
        const QString line = QString::fromUtf8(row.line);
        // The title is expected to be the whole line: words that gave the date, time or link are
        // not cut out of it. The link is compared in its encoded form, so "café" in the line must
        // come out as "caf%C3%A9".
        const QuickPlan expected{row.dest, line, row.date, row.hasTime,
                                 row.url ? std::optional<QUrl>(QUrl(QString::fromUtf8(row.url), QUrl::StrictMode)) : std::nullopt};
        EXPECT_EQ(model->plan(line, std::nullopt), expected) << row.line;
    }
}

// A typed hour is read on the clock of the zone being displayed, while a day without a time
// belongs to the machine's zone. The two zones differ here so that mixing them up would show.
TEST_F(QuickAddTest, ATypedTimeIsATimeOfTheDisplayZone)
{
    const auto model = make();
    ModelSeam::setZoneID(*model, QStringLiteral("Asia/Tokyo"));
    const std::optional<QuickPlan> timed = model->plan(QStringLiteral("Call at 3pm"), std::nullopt);
    ASSERT_TRUE(timed);
    // The day stays 12 March although 15:00 in Tokyo is 07:00 in Berlin, which is before the
    // clock's 10:00. The hour is placed in the display zone without the date moving on to the
    // 13th.
    EXPECT_EQ(timed->date, at("Asia/Tokyo", 2025, 3, 12, 15, 0));
    EXPECT_TRUE(timed->hasTime);
    // A day alone stays midnight of the machine's day.
    EXPECT_EQ(model->plan(QStringLiteral("Pay rent Friday"), std::nullopt)->date, berlin(2025, 3, 14));
    // A zone that names nothing falls back to the machine's.
    ModelSeam::setZoneID(*model, QStringLiteral("Nowhere/Else"));
    EXPECT_EQ(model->plan(QStringLiteral("Call at 3pm"), std::nullopt)->date, berlin(2025, 3, 12, 15, 0));
}

TEST_F(QuickAddTest, BlankLinesPlainLinesAndPresets)
{
    const auto model = make();
    // A line of nothing but white space, line breaks included, gives no plan at all. add() must
    // not be used for such a line, since it expects one.
    EXPECT_EQ(model->plan(QStringLiteral(" \n\t \r\n "), std::nullopt), std::nullopt);
    // White space around the text is trimmed, so the title is "Buy milk". With no date, link or
    // preset, the plan falls to reminders.
    EXPECT_EQ(model->plan(QStringLiteral("  Buy milk \n"), std::nullopt),
              (QuickPlan{Dest::reminders, QStringLiteral("Buy milk"), std::nullopt, false, std::nullopt}));

    // The default place of a plain line: only an exact raw value counts.
    const struct {
        std::optional<QString> stored;
        Dest dest;
    } defaultsCases[] = {
        {std::nullopt, Dest::reminders},
        {QStringLiteral("Notes"), Dest::reminders},
        {QStringLiteral("sticky"), Dest::sticky},
        {QStringLiteral("journal"), Dest::journal},
    };
    // One model serves all the cases, so the preference has to be read afresh for each plan; a
    // value remembered from launch would fail from the "sticky" case on. "Notes" with a capital is
    // no raw value and falls back to reminders like an absent one.
    for (const auto &c : defaultsCases) {
        if (c.stored)
            defaults->set(QStringLiteral("quickAdd.plain"), *c.stored);
        else
            defaults->remove(QStringLiteral("quickAdd.plain"));
        EXPECT_EQ(model->plan(QStringLiteral("Buy milk"), std::nullopt)->dest, c.dest) << c.stored.value_or("absent").toStdString();
        // A date or a link decides before the default.
        EXPECT_EQ(model->plan(QStringLiteral("Buy milk tomorrow"), std::nullopt)->dest, Dest::reminders);
    }
    // Clears the last case, "journal", so the checks below start from the built-in default.
    defaults->remove(QStringLiteral("quickAdd.plain"));

    // A forced place wins and keeps what was found.
    const QUrl link(QStringLiteral("https://example.com/a"));
    // Left alone, this line would go to the reading list. The preset changes the destination only,
    // and the link that was found stays in the plan.
    EXPECT_EQ(model->plan(QStringLiteral("https://example.com/a"), Dest::reminders),
              (QuickPlan{Dest::reminders, QStringLiteral("https://example.com/a"), std::nullopt, false, link}));
    // An event needs a start, so a line without a date gets one an hour after the clock: 10:00
    // becomes 11:00, and the plan counts as timed.
    EXPECT_EQ(model->plan(QStringLiteral("Pack bags"), Dest::calendar),
              (QuickPlan{Dest::calendar, QStringLiteral("Pack bags"), berlin(2025, 3, 12, 11, 0), true, std::nullopt}));
    // A day without a time, sent to the calendar, keeps its midnight and is marked as timed. The
    // one-hour rule applies only when no date was found.
    EXPECT_EQ(model->plan(QStringLiteral("Pack bags tomorrow"), Dest::calendar),
              (QuickPlan{Dest::calendar, QStringLiteral("Pack bags tomorrow"), berlin(2025, 3, 13), true, std::nullopt}));
    // The time survives a move to reminders, where a due date can carry an hour as well as a day.
    EXPECT_EQ(model->plan(QStringLiteral("Dentist tomorrow at 3pm"), Dest::reminders),
              (QuickPlan{Dest::reminders, QStringLiteral("Dentist tomorrow at 3pm"), berlin(2025, 3, 13, 15, 0), true, std::nullopt}));
    EXPECT_EQ(model->plan(QStringLiteral("Notes for Friday 9pm"), Dest::notes)->dest, Dest::notes);
}

// The raw values are what "quickAdd.plain" stores, so renaming one would drop a user's saved
// choice. The order of allCases() is fixed here too. Matching is by exact case: "readinglist"
// names nothing.
TEST_F(QuickAddTest, DestinationsKeepTheirRawValues)
{
    QStringList raw;
    for (Dest dest : DestInfo::allCases()) {
        raw << rawValue(dest);
        EXPECT_EQ(DestInfo::fromRaw(rawValue(dest)), dest);
    }
    EXPECT_EQ(raw, (QStringList{QStringLiteral("reminders"), QStringLiteral("calendar"), QStringLiteral("notes"), QStringLiteral("sticky"),
                                QStringLiteral("readingList"), QStringLiteral("board"), QStringLiteral("journal")}));
    EXPECT_EQ(DestInfo::fromRaw(QStringLiteral("readinglist")), std::nullopt);
    EXPECT_EQ(DestInfo::fromRaw(QString()), std::nullopt);
    // The destination and the source it writes to may have different names, and journal has no
    // source at all. Code that looks up a source has to handle that empty answer.
    EXPECT_EQ(DestInfo::source(Dest::readingList), Source::safari);
    EXPECT_EQ(DestInfo::source(Dest::sticky), Source::stickies);
    EXPECT_EQ(DestInfo::source(Dest::journal), std::nullopt);
}

TEST_F(QuickAddTest, TheWordingNamesThePlaceAndTheDay)
{
    const auto model = make();
    const Project garden = project(*model, QStringLiteral("Garden"), true);
    const std::optional<QuickPlan> dentist = model->plan(QStringLiteral("Dentist tomorrow at 3pm"), std::nullopt);
    const std::optional<QuickPlan> rent = model->plan(QStringLiteral("Pay rent Friday"), std::nullopt);
    ASSERT_TRUE(dentist && rent);
    // The garden project is mirrored, but mirrorPlace() gives no place for the calendar, so no
    // list name appears. Tomorrow is said as a word, followed by the time.
    EXPECT_EQ(model->describe(*dentist, model->projectBook().mirrorPlace(dentist->dest, garden)), QStringLiteral("Calendar · Tomorrow 15:00"));
    // A reminder of a mirrored project names its list after the arrow. Friday is two days off and
    // is called by its weekday, and with no time in the plan none is shown.
    EXPECT_EQ(model->describe(*rent, model->projectBook().mirrorPlace(rent->dest, garden)), QStringLiteral("Reminders ▸ Garden · Friday"));
    // The plan has a date, yet the reading list's wording leaves it out.
    EXPECT_EQ(model->describe(QuickPlan{Dest::readingList, QStringLiteral("x"), berlin(2025, 3, 13), false, std::nullopt}, std::nullopt),
              QStringLiteral("Reading List"));
    EXPECT_EQ(model->describe(QuickPlan{Dest::reminders, QStringLiteral("x"), std::nullopt, false, std::nullopt}, std::nullopt),
              QStringLiteral("Reminders"));
}

TEST_F(QuickAddTest, OnlyMirroredProjectsGiveRemindersAndNotesAPlace)
{
    const auto model = make();
    const Project garden = project(*model, QStringLiteral("Garden"), true);
    const Project shed = project(*model, QStringLiteral("Shed"), false);
    EXPECT_TRUE(model->projectBook().isMirrored(garden));
    EXPECT_FALSE(model->projectBook().isMirrored(shed));
    // Only the exact text "on" switches mirroring on. "On" is stored here and the project must
    // still count as unmirrored.
    model->index().setPref(QStringLiteral("mirror.") + shed.id, QStringLiteral("On"));
    EXPECT_FALSE(model->projectBook().isMirrored(shed));
    // Goes through all destinations, so one added later is expected to have no place until this
    // condition is changed along with it. An unmirrored project and no project at all give the
    // same empty answer.
    for (Dest dest : DestInfo::allCases()) {
        const bool placed = dest == Dest::reminders || dest == Dest::notes;
        EXPECT_EQ(model->projectBook().mirrorPlace(dest, garden), placed ? std::optional<QString>(QStringLiteral("Garden")) : std::nullopt);
        EXPECT_EQ(model->projectBook().mirrorPlace(dest, shed), std::nullopt);
        EXPECT_EQ(model->projectBook().mirrorPlace(dest, std::nullopt), std::nullopt);
    }
}

// ---- Writing: Reminders and Calendar ----

TEST_F(QuickAddTest, RemindersLandWithTheReadersIdsAndTheirKindOfDueDate)
{
    const auto model = make();
    grant(*model);
    // A display zone away from the machine's makes the difference visible: the timed reminder must
    // carry Tokyo, and the day-only one must carry no zone.
    ModelSeam::setZoneID(*model, QStringLiteral("Asia/Tokyo"));

    const std::optional<QString> dayOnly = add(*model, QStringLiteral("Pay rent Friday"));
    // The preset is needed because a line with a time would otherwise be planned as a calendar
    // event.
    const std::optional<QString> timed = add(*model, QStringLiteral("Call at 3pm"), Dest::reminders);
    ASSERT_TRUE(dayOnly && timed);
    EXPECT_EQ(model->problem(), std::nullopt);

    const QList<Item> read = RemindersConnector(&model->store()).read();
    // Looking the item up by the id that add() returned shows that writing and importing build the
    // same id. If they differed, the next import would bring the item in again under a second one.
    const Item *rent = find(read, [&](const Item &item) { return item.id == *dayOnly; });
    const Item *call = find(read, [&](const Item &item) { return item.id == *timed; });
    ASSERT_TRUE(rent && call);
    EXPECT_EQ(rent->title, QStringLiteral("Pay rent Friday"));
    EXPECT_EQ(rent->container, QStringLiteral("Reminders"));
    EXPECT_TRUE(rent->dueIsDateOnly);
    EXPECT_FALSE(call->dueIsDateOnly);
    EXPECT_EQ(call->due, at("Asia/Tokyo", 2025, 3, 12, 15, 0));

    // "reminders:" is 10 characters long, so mid(10) leaves the store's own identifier.
    const std::optional<EventStore::Reminder> floating = model->store().reminder(dayOnly->mid(10));
    const std::optional<EventStore::Reminder> zoned = model->store().reminder(timed->mid(10));
    ASSERT_TRUE(floating && zoned);
    // A day-only due date has neither hour nor zone, so it means Friday wherever it is read. A
    // midnight with a zone could turn into Thursday or Saturday elsewhere.
    EXPECT_EQ(floating->due, (EventStore::DateComponents{.year = 2025, .month = 3, .day = 14}));
    EXPECT_EQ(zoned->due, (EventStore::DateComponents{.year = 2025, .month = 3, .day = 12, .hour = 15, .minute = 0,
                                                       .timeZone = QStringLiteral("Asia/Tokyo")}));

}

// The first reminder makes the "Garden" list and the second has to find it by title. Both point to
// one list, and there is exactly one list with that name.
TEST_F(QuickAddTest, AMirroredProjectsRemindersGoToItsListMadeOnce)
{
    const auto model = make();
    grant(*model);
    const Project garden = project(*model, QStringLiteral("Garden"), true);
    const std::optional<QString> first = add(*model, QStringLiteral("Plant tulips"), std::nullopt, garden);
    const std::optional<QString> second = add(*model, QStringLiteral("Cut the hedge"), std::nullopt, garden);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(model->problem(), std::nullopt);

    QList<EventStore::Calendar> lists;
    for (const EventStore::Calendar &list : model->store().calendars(EventStore::EntityType::reminder)) {
        if (list.title == QLatin1String("Garden"))
            lists.append(list);
    }
    ASSERT_EQ(lists.size(), 1);
    // The new list belongs to the account that holds the default reminders list, not just to any
    // account in the store.
    EXPECT_EQ(lists.first().source, model->store().defaultCalendarForNewReminders()->source);
    EXPECT_EQ(model->store().reminder(first->mid(10))->calendar, lists.first().identifier);
    EXPECT_EQ(model->store().reminder(second->mid(10))->calendar, lists.first().identifier);

    // An unmirrored project leaves the reminder in the default list.
    const std::optional<QString> plain = add(*model, QStringLiteral("Oil the door"), std::nullopt, project(*model, QStringLiteral("Shed"), false));
    ASSERT_TRUE(plain);
    EXPECT_EQ(model->store().reminder(plain->mid(10))->calendar, model->store().defaultCalendarForNewReminders()->identifier);
}

// Failing to make the project's list must not lose the reminder. It is saved to the default list,
// add() still returns its id, and the problem only tells the user where it went.
TEST_F(QuickAddTest, AListThatCannotBeMadeLeavesTheReminderInTheDefaultList)
{
    const auto model = make();
    grant(*model);
    const Project garden = project(*model, QStringLiteral("Garden"), true);
    const QString sentence = QStringLiteral("Reminders didn't make the Garden list, so it went to your default list.");
    for (const bool noAccount : {false, true}) {
        // Exactly one fault is on in each round. In the first the account is found but saving the
        // list throws; in the second saving would work but there is no account to put the list in.
        // Both must lead to the same sentence.
        store(*model).refuseLists = !noAccount;
        store(*model).noAccounts = noAccount;
        // Clears the sentence left by the first round, which would otherwise satisfy the check in
        // the second without being reported again.
        model->setProblem(std::nullopt);
        const std::optional<QString> id = add(*model, QStringLiteral("Plant tulips"), std::nullopt, garden);
        ASSERT_TRUE(id);
        EXPECT_EQ(model->problem(), sentence);
        EXPECT_EQ(model->store().reminder(id->mid(10))->calendar, model->store().defaultCalendarForNewReminders()->identifier);
    }
}

TEST_F(QuickAddTest, EventsLastAnHourInTheDisplayZoneWithTheReadersIds)
{
    const auto model = make();
    grant(*model);
    ModelSeam::setZoneID(*model, QStringLiteral("Asia/Tokyo"));
    const std::optional<QString> id = add(*model, QStringLiteral("Dentist tomorrow at 3pm"));
    const std::optional<QString> undated = add(*model, QStringLiteral("Pack bags"), Dest::calendar);
    ASSERT_TRUE(id && undated);
    const Date start = at("Asia/Tokyo", 2025, 3, 13, 15, 0);
    // The id has three parts: "calendar", the store's event identifier, and the start counted from
    // 1970, which for 06:00 UTC on this day is 1741845600 in seconds. The middle part is taken
    // from the id itself, so this line proves only the prefix and the start; looking up the event
    // further down proves the identifier.
    EXPECT_EQ(*id, QStringLiteral("calendar:%1:%2").arg(id->section(QLatin1Char(':'), 1, 1)).arg(qint64(start.since1970())));

    const QList<Item> read = CalendarConnector(&model->store()).read();
    const Item *dentist = find(read, [&](const Item &item) { return item.id == *id; });
    const Item *bags = find(read, [&](const Item &item) { return item.id == *undated; });
    ASSERT_TRUE(dentist && bags);
    EXPECT_EQ(dentist->start, start);
    EXPECT_EQ(dentist->end, start.adding(3600));
    EXPECT_FALSE(dentist->allDay);
    // No date was typed, so the event starts an hour after the clock, at 11:00 Berlin, and lasts
    // an hour like the other. The clock has not moved since planning, so the times can be compared
    // exactly.
    EXPECT_EQ(bags->start, clock.now().adding(3600));
    EXPECT_EQ(bags->end, clock.now().adding(7200));
    // The start alone would be the same instant in any zone, so the zone stored with the event is
    // checked separately.
    EXPECT_EQ(model->store().event(id->section(QLatin1Char(':'), 1, 1))->timeZone, QStringLiteral("Asia/Tokyo"));
}

TEST_F(QuickAddTest, EventStoreFailuresAreReportedAndWriteNothing)
{
    const auto model = make();
    const struct {
        QString line;
        Source source;
        QString connect;
        QString failed;
    } cases[] = {
        {QStringLiteral("Pay rent Friday"), Source::reminders, QStringLiteral("Connect Reminders first, then add again."),
         QStringLiteral("Reminders did not save it: The store is locked.")},
        {QStringLiteral("Dentist tomorrow at 3pm"), Source::calendar, QStringLiteral("Connect Calendar first, then add again."),
         QStringLiteral("Calendar did not save it: The store is locked.")},
    };
    // Each destination goes through two failures in turn: access refused, which asks the user to
    // connect, and then access given but the write failing, which passes on the store's own reason
    // after the colon.
    for (const auto &c : cases) {
        LinuxEventStore &machine = store(*model).machine();
        for (auto type : {EventStore::EntityType::event, EventStore::EntityType::reminder})
            machine.setAuthorizationStatus(type, EventStore::AuthorizationStatus::denied);
        EXPECT_EQ(add(*model, c.line), std::nullopt);
        EXPECT_EQ(model->problem(), c.connect);

        grant(*model);
        machine.setWriteFailure(QStringLiteral("The store is locked."));
        EXPECT_EQ(add(*model, c.line), std::nullopt);
        EXPECT_EQ(model->problem(), c.failed);
        // Lifts the failure, so that the next case starts with a store that can write and only its
        // refused access is being tested.
        machine.setWriteFailure(std::nullopt);
    }
    // Access is still granted from the last round and the write failure is lifted, so an empty
    // result means that nothing was stored, not that reading was refused.
    EXPECT_TRUE(RemindersConnector(&model->store()).read().isEmpty());
    EXPECT_TRUE(CalendarConnector(&model->store()).read().isEmpty());
}

// ---- Writing: Notes through the script interpreter ----

class QuickAddNotesTest : public QuickAddTest {
protected:
    void SetUp() override
    {
        QuickAddTest::SetUp();
        // A fatal failure in SetUp() keeps the test body from running, so a missing interpreter is
        // reported once here and not as a string of confusing failures later.
        ASSERT_FALSE(scripts.path().isEmpty()) << "quillory-script is not built";
    }

    // Built with the fixture, before SetUp() runs, and kept until the test is over, so the
    // interpreter is there for each add() and fetch() in the body.
    Fixtures::ScriptInterpreter scripts;
};

TEST_F(QuickAddNotesTest, ANoteIsTheBoldTitleWithTheReadersId)
{
    const auto model = make();
    // The text holds the characters that mean something in HTML, so an unescaped title would
    // damage the note's body.
    const std::optional<QString> id = add(*model, QStringLiteral("a < b & c > d"), Dest::notes);
    ASSERT_TRUE(id);
    EXPECT_EQ(model->problem(), std::nullopt);
    ASSERT_TRUE(id->startsWith(QLatin1String("notes:")));

    // "notes:" is 6 characters long; the rest is the identifier the store knows.
    const std::optional<NotesStore::Note> note = NotesStore().note(id->mid(6));
    ASSERT_TRUE(note);
    // "<" and "&" are escaped while ">" stays as typed, and the title is the whole body: one bold
    // line in a div.
    EXPECT_EQ(note->body, QStringLiteral("<div><b>a &lt; b &amp; c > d</b></div>"));

    const QList<Item> read = TestLoop::awaitTask(NotesConnector().fetch(), 20000);
    const Item *item = find(read, [&](const Item &each) { return each.id == *id; });
    ASSERT_TRUE(item);
    // The import must undo the escaping, so the user sees the text exactly as it was typed.
    EXPECT_EQ(item->title, QStringLiteral("a < b & c > d"));
}

// The first note makes the folder and the second reuses it. The folder's name has a space in it,
// so it must reach the script as one piece.
TEST_F(QuickAddNotesTest, AMirroredProjectsNotesGoToItsFolderMadeOnce)
{
    const auto model = make();
    const Project garden = project(*model, QStringLiteral("Garden Notes"), true);
    const std::optional<QString> first = add(*model, QStringLiteral("Tulips in October"), Dest::notes, garden);
    const std::optional<QString> second = add(*model, QStringLiteral("Roses in April"), Dest::notes, garden);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(model->problem(), std::nullopt);
    // The id stops at the separator the folder script prints before the note's text.
    EXPECT_FALSE(first->contains(QChar(0x1F)));

    const NotesStore notes;
    QList<NotesStore::Folder> named;
    // Only the default account's folders are searched, so the folder must have been made there to
    // be counted.
    for (const NotesStore::Folder &folder : notes.folders(notes.defaultAccount().id)) {
        if (folder.name == QLatin1String("Garden Notes"))
            named.append(folder);
    }
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(notes.note(first->mid(6))->folder, named.first().id);
    EXPECT_EQ(notes.note(second->mid(6))->folder, named.first().id);

    const QList<Item> read = TestLoop::awaitTask(NotesConnector().fetch(), 20000);
    const Item *item = find(read, [&](const Item &each) { return each.id == *second; });
    ASSERT_TRUE(item);
    EXPECT_EQ(item->container, QStringLiteral("Garden Notes"));
}

TEST_F(QuickAddNotesTest, NotesFailuresAreReported)
{
    const auto model = make();
    // Replaces the interpreter with a script that reads its input to the end, writes an error and
    // exits with 1. Reading first lets the caller finish sending its script before the process
    // goes away. What was written to the error output becomes the reason after the colon.
    ScriptHost::setInterpreterPath(Fixtures::shellTool(QStringLiteral("busy-notes"),
                                                       QStringLiteral("cat >/dev/null; echo 'Notes got an error: Notes is busy.' >&2; exit 1")));
    EXPECT_EQ(add(*model, QStringLiteral("Shopping list"), Dest::notes), std::nullopt);
    EXPECT_EQ(model->problem(), QStringLiteral("Notes did not save it: Notes got an error: Notes is busy."));

    // The failing interpreter is still in place, so getting the "Connect" sentence instead of the
    // busy one shows that access is checked before any note script is run.
    denied.insert(Source::notes);
    EXPECT_EQ(add(*model, QStringLiteral("Shopping list"), Dest::notes), std::nullopt);
    EXPECT_EQ(model->problem(), QStringLiteral("Connect Notes first, then add again."));
}

// ---- Writing: the sharing services ----

TEST_F(QuickAddTest, StickiesAndReadingListEntriesComeBackThroughTheirReaders)
{
    Fixtures::HomeTree home;
    // The folder has to exist before a sticky is added: the refusal sentence elsewhere tells the
    // user to open Stickies once, and this stands for that having been done.
    home.folder(QStringLiteral("Library/Containers/com.apple.Stickies/Data/Library/Stickies"));
    const auto model = make({Source::stickies});
    // An empty string, unlike no value, means success without an id. The text mixes an emoji with
    // braces because a sticky's stored form must carry both through unharmed.
    EXPECT_EQ(add(*model, QStringLiteral("Call 📞 {Ann}"), Dest::sticky), QString());
    // Stickies is connected: it is read again 2 s later, and the new sticky shows.
    EXPECT_EQ(model->index().count(Source::stickies), 0);
    // Moves the fake clock past the 2 s delay, with half a second to spare. The reading itself
    // then finishes on the loop, which is why the count is waited for and not checked at once.
    TestLoop::pass(clock, 2.5);
    EXPECT_TRUE(TestLoop::until([&] { return model->index().count(Source::stickies) == 1; }));
    const QString link = QStringLiteral("https://example.com/caf%C3%A9");
    // The link alone sends the line to the reading list; "tomorrow" changes nothing there. The id
    // is "link:" and the encoded address, not one the Safari reader would give.
    EXPECT_EQ(add(*model, QStringLiteral("Read https://example.com/café tomorrow")), QStringLiteral("link:") + link);
    EXPECT_EQ(model->problem(), std::nullopt);

    const QList<Item> stickies = StickiesConnector().read();
    ASSERT_EQ(stickies.size(), 1);
    EXPECT_EQ(stickies.first().title, QStringLiteral("Call 📞 {Ann}"));

    // A second entry keeps the first.
    EXPECT_EQ(add(*model, QStringLiteral("see example.org/docs.")), QStringLiteral("link:http://example.org/docs"));
    QStringList links;
    // The reader returns other bookmarks as well, so reading-list entries are picked out by kind
    // and id prefix. They are then compared by address, since their "safari:rl:" ids differ from
    // the "link:" ids returned by add().
    for (const Item &item : SafariConnector().read()) {
        if (item.kind == QLatin1String("reading") && item.id.startsWith(QLatin1String("safari:rl:")))
            links << item.url.value_or(QString());
    }
    EXPECT_EQ(links, (QStringList{link, QStringLiteral("http://example.org/docs")}));
}

TEST_F(QuickAddTest, AReadingListThatIsNoPropertyListIsLeftAlone)
{
    Fixtures::HomeTree home;
    // A bookmarks file that cannot be understood may still matter to the user. Treating it as
    // empty and writing a new list would destroy it, so the add has to fail.
    const QString path = home.file(QStringLiteral("Library/Safari/Bookmarks.plist"), Date{}, "not a property list");
    const auto model = make();
    EXPECT_EQ(add(*model, QStringLiteral("https://example.com")), std::nullopt);
    EXPECT_EQ(model->problem(), QStringLiteral("Safari did not take that link."));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is compared byte for byte, because the reported problem alone would not show
    // whether it had been rewritten.
    EXPECT_EQ(file.readAll(), QByteArray("not a property list"));
}

TEST_F(QuickAddTest, JournalEntriesGoToTheJournalStore)
{
    const auto model = make();
    const QString text = QStringLiteral("Walked by the sea at dawn");
    EXPECT_EQ(add(*model, text, Dest::journal), QString());
    EXPECT_EQ(model->problem(), std::nullopt);
    // Opens the journal's own database at the path the sharing side writes to. The journal has no
    // source and so no connector to read it back through.
    StoreFile journal(LinuxShares::journalPath(), {});
    const QList<QVariantList> rows = journal.rows(QStringLiteral("SELECT text FROM entries WHERE text=?"), {text});
    EXPECT_EQ(rows.size(), 1);
}

TEST_F(QuickAddTest, RefusingServicesAreReported)
{
    const auto model = make();
    const QString sticky = QStringLiteral("Stickies did not take it. Open Stickies once, then try again.");
    const QString safari = QStringLiteral("Safari did not take that link.");
    const QString journal = QStringLiteral("Journal did not take it. Open Journal once, then try again.");

    // No services at all.
    RecordingShareServices none;
    {
        // The guard lives only in this block, so the next set of services is installed after this
        // one has ended and never on top of it.
        ScopedShareServices scoped(none);
        EXPECT_EQ(add(*model, QStringLiteral("Call Ann"), Dest::sticky), std::nullopt);
        EXPECT_EQ(model->problem(), sticky);
        EXPECT_EQ(add(*model, QStringLiteral("https://example.com")), std::nullopt);
        EXPECT_EQ(model->problem(), safari);
        EXPECT_EQ(add(*model, QStringLiteral("Walked by the sea"), Dest::journal), std::nullopt);
        EXPECT_EQ(model->problem(), journal);
    }
    // Services that take the item and then fail to keep it have not taken it either.
    FailingShares failing;
    {
        ScopedShareServices scoped(failing);
        EXPECT_EQ(add(*model, QStringLiteral("Call Ann"), Dest::sticky), std::nullopt);
        EXPECT_EQ(model->problem(), sticky);
        // Clears the previous message, so the next check passes only if this add reports its own
        // problem.
        model->setProblem(std::nullopt);
        EXPECT_EQ(add(*model, QStringLiteral("https://example.com")), std::nullopt);
        EXPECT_EQ(model->problem(), safari);
        model->setProblem(std::nullopt);
        EXPECT_EQ(add(*model, QStringLiteral("Walked by the sea"), Dest::journal), std::nullopt);
        EXPECT_EQ(model->problem(), journal);
    }
    // A reading-list entry needs a link, even when the line was sent there by hand.
    model->setProblem(std::nullopt);
    // The replaced services are gone by now, so the refusal comes from the plan having no link and
    // not from a service that fails.
    EXPECT_EQ(add(*model, QStringLiteral("Read later"), Dest::readingList), std::nullopt);
    EXPECT_EQ(model->problem(), safari);
}

// ---- Writing: Freeform ----

TEST_F(QuickAddTest, BoardsAndLinksReachFreeform)
{
    Fixtures::FreeformHome freeform;
    freeform.store();
    // Freeform is connected from the start, so the first refusal below can only be due to the
    // missing helper.
    const auto model = make({Source::freeform});

    // Freeform is connected, but its helper is missing.
    model->setProblem(std::nullopt);
    EXPECT_EQ(add(*model, QStringLiteral("Moodboard"), Dest::board), std::nullopt);
    EXPECT_EQ(model->problem(), QStringLiteral("Connect Freeform first, then add again."));

    freeform.installHelper();
    // Whether the helper is installed is remembered after the first look, so the answer has to be
    // dropped whenever the test changes the tool. Otherwise the earlier "missing" would still hold
    // here.
    FreeformPack::forgetInstalled();
    model->setProblem(std::nullopt);
    const std::optional<QString> board = add(*model, QStringLiteral("Moodboard"), Dest::board);
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->startsWith(QLatin1String("freeform:"))) << board->toStdString();
    // For a board, a line with a link takes another path: it is handed over as a link and comes
    // back with a "link:" id, while plain text makes a board with a "freeform:" id.
    const std::optional<QString> link = add(*model, QStringLiteral("https://example.com/pin"), Dest::board);
    EXPECT_EQ(link, QStringLiteral("link:https://example.com/pin"));
    EXPECT_EQ(model->problem(), std::nullopt);

    const QList<Item> read = FreeformConnector::read();
    EXPECT_EQ(read.size(), 2);
    const Item *made = find(read, [&](const Item &item) { return item.id == *board; });
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title, QStringLiteral("Moodboard"));

    // The helper fails to make a board.
    freeform.useTool(Fixtures::shellTool(QStringLiteral("failing-shortcuts"),
                                         QStringLiteral("if [ \"$1\" = list ]; then echo 'Quillory for Freeform'; exit 0; fi\n"
                                                        "echo 'The shortcut could not run.' >&2; exit 1")));
    FreeformPack::forgetInstalled();
    EXPECT_EQ(add(*model, QStringLiteral("Moodboard"), Dest::board), std::nullopt);
    ASSERT_TRUE(model->problem());
    // Only the opening and the tool's own sentence are checked, which leaves room for whatever
    // wording stands between them.
    EXPECT_TRUE(model->problem()->startsWith(QLatin1String("Freeform did not save it: "))) << model->problem()->toStdString();
    EXPECT_TRUE(model->problem()->contains(QLatin1String("The shortcut could not run."))) << model->problem()->toStdString();

    RecordingShareServices none;
    // Links go through the sharing services and not the helper. With none available the message is
    // the one about the link, although the failing tool is still in place.
    ScopedShareServices scoped(none);
    EXPECT_EQ(add(*model, QStringLiteral("https://example.com/pin"), Dest::board), std::nullopt);
    EXPECT_EQ(model->problem(), QStringLiteral("Freeform did not take that link."));
}

// The reverse of the missing helper: here the helper is installed, but Freeform is not connected
// in the index. Both are needed, and the user sees the same sentence for either.
TEST_F(QuickAddTest, BoardsNeedFreeformConnected)
{
    Fixtures::FreeformHome freeform;
    freeform.installHelper();
    const auto model = make();
    EXPECT_EQ(add(*model, QStringLiteral("Moodboard"), Dest::board), std::nullopt);
    EXPECT_EQ(model->problem(), QStringLiteral("Connect Freeform first, then add again."));
}

// ---- Demo mode ----

TEST_F(QuickAddTest, ADemoRunAddsToItsIndexAtOnce)
{
    const auto model = make({}, {QStringLiteral("--demo")});
    // Notes and reminders are refused on purpose. The note below is still added, which shows that
    // a demo run writes to its own index without asking the connectors.
    denied = {Source::notes, Source::reminders};
    const Project garden = project(*model, QStringLiteral("Garden"), true);
    const int revision = model->revision();

    const std::optional<QString> note = add(*model, QStringLiteral("Tulips in October"), Dest::notes, garden);
    ASSERT_TRUE(note);
    // The id is made up for the demo: a fixed prefix and six capital hex digits that differ from
    // run to run, so only its shape can be checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^notes:demo-new-[0-9A-F]{6}$")).match(*note).hasMatch()) << note->toStdString();
    const std::optional<Item> stored = model->index().item(*note);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->kind, QStringLiteral("note"));
    EXPECT_EQ(stored->body, QStringLiteral("Tulips in October"));
    EXPECT_EQ(stored->container, QStringLiteral("Garden"));
    EXPECT_EQ(stored->modified, clock.now());
    // One add raises the revision by exactly one, so views that follow it refresh once, without
    // waiting for a later import.
    EXPECT_EQ(model->revision(), revision + 1);

    const std::optional<QString> event = add(*model, QStringLiteral("Dentist tomorrow at 3pm"));
    ASSERT_TRUE(event);
    const std::optional<Item> dentist = model->index().item(*event);
    ASSERT_TRUE(dentist);
    EXPECT_EQ(dentist->start, berlin(2025, 3, 13, 15, 0));
    // The demo path builds its own item, so the one-hour length is checked again here: 15:00 to
    // 16:00.
    EXPECT_EQ(dentist->end, berlin(2025, 3, 13, 16, 0));
    EXPECT_EQ(dentist->container, QStringLiteral("Home"));

    const std::optional<QString> reading = add(*model, QStringLiteral("Read https://example.com/café"));
    ASSERT_TRUE(reading);
    const std::optional<Item> page = model->index().item(*reading);
    ASSERT_TRUE(page);
    // The page has not been loaded, so its title is the host of the link rather than the typed
    // line, and the entry starts out unread.
    EXPECT_EQ(page->title, QStringLiteral("example.com"));
    EXPECT_EQ(page->url, QStringLiteral("https://example.com/caf%C3%A9"));
    EXPECT_TRUE(page->unread);

    const int before = model->revision();
    // The journal has no source, so there is no item to put in the index. The add still succeeds
    // with an empty id, and the revision must stay as it was because nothing shown has changed.
    EXPECT_EQ(add(*model, QStringLiteral("Walked by the sea"), Dest::journal), QString());
    EXPECT_EQ(model->revision(), before);
    EXPECT_EQ(model->problem(), std::nullopt);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
