// The agents' app writers against this machine's stand-in stores in the scratch home, and in a
// demo run, where only the demo index gains the item.
#include "DeskFixture.h"

#include "Connectors/DiskAccess.h"
#include "EventStore.h"
#include "FileIdentity.h"
#include "Fixtures/Programs.h"
#include "Fixtures/RawDatabase.h"
#include "Connectors/ReadError.h"
#include "Model/DisplayTime.h"
#include "Model/SourceStatus.h"
#include "NotesStore.h"
#include "ScriptHost.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

using Parsed = Agent::ParsedDate;

// Runs the agents' writers and reads the result back from the store or folder they wrote to. A
// test seeds sources, opens the desk, calls a writer directly or through its tool, then strips the
// kind prefix from the returned token to look the item up. Event store access is granted only
// after open(), because store() goes through the model that the desk was opened with. Expected
// dates are Berlin times, apart from the last test, which moves the displayed zone.
class AgentWritersTest : public DeskFixture::Test {
protected:
    void SetUp() override
    {
        DeskFixture::Test::SetUp();
        // Agents start switched off. Tests that go through tool calls turn them on themselves,
        // either with setOn(true) or by setting this default again before open().
        defaults->set(QStringLiteral("agent.on"), false);
    }

    // Takes the TextEdit folder away after each test, even one that stopped at a failed ASSERT.
    // Two tests rely on starting without it: one expects a refusal for the missing folder, another
    // that a demo run never creates it.
    void TearDown() override { QDir(DiskAccess::lib(QStringLiteral("Mobile Documents"))).removeRecursively(); }

    // The cast is unchecked, so the model must have been opened with a LinuxEventStore. It gives
    // the tests the call that sets the authorization status.
    LinuxEventStore &store() { return static_cast<LinuxEventStore &>(model->store()); }

    void grant()
    {
        for (auto type : {EventStore::EntityType::event, EventStore::EntityType::reminder})
            store().setAuthorizationStatus(type, EventStore::AuthorizationStatus::fullAccess);
    }

    // Gives the path only. A test that wants the folder to exist creates it with mkpath.
    static QString textEdit() { return DiskAccess::lib(QStringLiteral("Mobile Documents/com~apple~TextEdit/Documents")); }

    // The flag tells whether the date carries a clock time: false stands for a whole day, true for
    // an exact moment.
    static Parsed day(Date date) { return Parsed{date, false}; }
    static Parsed moment(Date date) { return Parsed{date, true}; }
};

TEST_F(AgentWritersTest, RemindersGetTheirDueDayOrTimeAndComeBackThroughTheirReader)
{
    seed({}, {Source::reminders});
    AgentDesk &agents = open();
    grant();

    // The token is the kind, a colon and the store's identifier. "reminder:" has nine characters,
    // so mid(9) leaves the identifier.
    const QString dayToken = run(agents.addReminder(QStringLiteral("Parcel"), day(berlin(2026, 5, 4)), QString()));
    ASSERT_TRUE(dayToken.startsWith(QLatin1String("reminder:")));
    const std::optional<EventStore::Reminder> byDay = store().reminder(dayToken.mid(9));
    ASSERT_TRUE(byDay);
    EXPECT_EQ(byDay->title, QStringLiteral("Parcel"));
    EXPECT_EQ(byDay->notes, QString());
    EXPECT_EQ(byDay->calendar, store().defaultCalendarForNewReminders()->identifier);
    // Hour, minute and time zone must stay unset. A due time of midnight would make this a timed
    // reminder and fail the comparison.
    EXPECT_EQ(byDay->due, (EventStore::DateComponents{.year = 2026, .month = 5, .day = 4}));

    const QString timeToken = run(agents.addReminder(QStringLiteral("Call"), moment(berlin(2026, 5, 4, 14, 30)), QStringLiteral("Ask about tiles")));
    const std::optional<EventStore::Reminder> byTime = store().reminder(timeToken.mid(9));
    ASSERT_TRUE(byTime);
    EXPECT_EQ(byTime->notes, QStringLiteral("Ask about tiles"));
    // A timed reminder also names its zone, since 14:30 alone would not fix a moment.
    EXPECT_EQ(byTime->due, (EventStore::DateComponents{.year = 2026, .month = 5, .day = 4, .hour = 14, .minute = 30,
                                                       .timeZone = QStringLiteral("Europe/Berlin")}));

    const QString undated = run(agents.addReminder(QStringLiteral("Milk"), std::nullopt, QString()));
    EXPECT_EQ(store().reminder(undated.mid(9))->due, std::nullopt);

    // Reminders is connected, so it is read again two seconds later.
    pass(2.5);
    // The three are Parcel, Call and Milk, which reach the index only by being read back from the
    // store.
    EXPECT_TRUE(until([&] { return model->index().count(Source::reminders) == 3; }));
}

TEST_F(AgentWritersTest, EventsLastAnHourOrTheirWholeDays)
{
    open();
    grant();
    // Cuts the six characters of "event:" and looks the event up. A missing event becomes an empty
    // one, so the checks that follow fail instead of reading an empty optional.
    const auto event = [&](const QString &token) {
        EXPECT_TRUE(token.startsWith(QLatin1String("event:"))) << token.toStdString();
        return store().event(token.mid(6)).value_or(EventStore::Event{});
    };

    // With a start time and no end, the event gets one hour: 12:00 to 13:00, or 3600 seconds.
    const EventStore::Event hour = event(run(desk().addEvent(QStringLiteral("Lunch"), moment(berlin(2026, 5, 4, 12, 0)), std::nullopt, QString())));
    EXPECT_EQ(hour.title, QStringLiteral("Lunch"));
    EXPECT_FALSE(hour.allDay);
    EXPECT_EQ(hour.start, berlin(2026, 5, 4, 12, 0));
    EXPECT_EQ(hour.end.since(hour.start), 3600);
    EXPECT_EQ(hour.timeZone, QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(hour.calendar, store().defaultCalendarForNewEvents()->identifier);

    // An end equal to the start is kept as given. The default hour applies only when there is no
    // end at all.
    const EventStore::Event instant =
        event(run(desk().addEvent(QStringLiteral("Ping"), moment(berlin(2026, 5, 4, 12, 0)), moment(berlin(2026, 5, 4, 12, 0)), QStringLiteral("n"))));
    EXPECT_EQ(instant.end, instant.start);
    EXPECT_EQ(instant.notes, QStringLiteral("n"));

    // In the event store, a one-day event ends on the same date it starts, and an all-day event
    // has no time zone.
    const EventStore::Event fair = event(run(desk().addEvent(QStringLiteral("Fair"), day(berlin(2026, 5, 20)), std::nullopt, QString())));
    EXPECT_TRUE(fair.allDay);
    EXPECT_EQ(fair.start, berlin(2026, 5, 20));
    EXPECT_EQ(fair.end, fair.start);
    EXPECT_EQ(fair.timeZone, std::nullopt);

    // The start decides that the event is all-day, so the end loses its 18:00 and becomes 22 May,
    // the last day of the trip.
    const EventStore::Event trip =
        event(run(desk().addEvent(QStringLiteral("Trip"), day(berlin(2026, 5, 20)), moment(berlin(2026, 5, 22, 18, 0)), QString())));
    EXPECT_TRUE(trip.allDay);
    EXPECT_EQ(trip.end, berlin(2026, 5, 22));
}

TEST_F(AgentWritersTest, WithoutAccessNothingIsWritten)
{
    seed({}, {Source::reminders, Source::calendar});
    AgentDesk &agents = open();
    store().setAuthorizationStatus(EventStore::EntityType::reminder, EventStore::AuthorizationStatus::denied);
    store().setAuthorizationStatus(EventStore::EntityType::event, EventStore::AuthorizationStatus::denied);
    // Write reach is given for both sources, so the refusals below can come only from the denied
    // store access.
    agents.setReach(Reach::write, Source::reminders);
    agents.setReach(Reach::write, Source::calendar);
    agents.setOn(true);

    EXPECT_EQ(refusal(QStringLiteral("add_reminder"), {{QStringLiteral("title"), QStringLiteral("Milk")}}),
              QStringLiteral("Quillory can't reach Reminders right now."));
    EXPECT_EQ(refusal(QStringLiteral("add_event"), {{QStringLiteral("title"), QStringLiteral("Lunch")}, {QStringLiteral("start"), QStringLiteral("2026-05-04")}}),
              QStringLiteral("Quillory can't reach Calendar right now."));
    // Access is granted before looking, so that an empty list speaks for what is stored and not
    // for what may be read.
    grant();
    EXPECT_TRUE(store().incompleteReminders(std::nullopt, std::nullopt).isEmpty());
    EXPECT_TRUE(store().events(berlin(2026, 1, 1), berlin(2027, 1, 1)).isEmpty());
    EXPECT_TRUE(agents.log().isEmpty());
}

TEST_F(AgentWritersTest, ANoteIsItsBoldTitleAndOneBlockPerLine)
{
    // Title and body are escaped, and each body line becomes a div, with a br where the line is
    // empty. An empty body still gives one empty block. Carriage return and line feed count as two
    // breaks, so "a\r\nb" yields an empty line between a and b, while U+2028 is a single break.
    // Text that already looks escaped is escaped again: "&lt;" turns into "&amp;lt;".
    const struct {
        QString title;
        QString body;
        QString html;
    } rows[] = {
        {QStringLiteral("A & B <c>"), QString(), QStringLiteral("<div><b>A &amp; B &lt;c&gt;</b></div><div><br></div>")},
        {QStringLiteral("T"), QStringLiteral("a\n\nb"), QStringLiteral("<div><b>T</b></div><div>a</div><div><br></div><div>b</div>")},
        {QStringLiteral("T"), QStringLiteral("a\r\nb"), QStringLiteral("<div><b>T</b></div><div>a</div><div><br></div><div>b</div>")},
        {QStringLiteral("T"), QStringLiteral("a\u2028b"), QStringLiteral("<div><b>T</b></div><div>a</div><div>b</div>")},
        {QStringLiteral("T"), QStringLiteral("&lt;"), QStringLiteral("<div><b>T</b></div><div>&amp;lt;</div>")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(AgentDesk::noteHTML(row.title, row.body), row.html) << row.body.toStdString();
}

TEST_F(AgentWritersTest, NotesMakesTheNoteInItsDefaultFolder)
{
    const Fixtures::ScriptInterpreter scripts;
    ASSERT_FALSE(scripts.path().isEmpty()) << "quillory-script is not built";
    seed({}, {Source::notes});
    AgentDesk &agents = open();

    // The NUL inside the body is dropped on the way, so the stored line reads "line one".
    const QString token = run(agents.addNote(QStringLiteral("A & B <c>"), QStringLiteral("line") + QChar(0) + QStringLiteral(" one")), 20000);
    ASSERT_TRUE(token.startsWith(QLatin1String("note:"))) << token.toStdString();
    // A store object of its own reads the note back, so the check rests on what was saved and not
    // on what the writer returned.
    NotesStore notes;
    const std::optional<NotesStore::Note> note = notes.note(token.mid(5));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->body, QStringLiteral("<div><b>A &amp; B &lt;c&gt;</b></div><div>line one</div>"));
    EXPECT_EQ(note->folder, notes.defaultFolder(notes.defaultAccount().id).id);

    // Stands in for an interpreter that fails. It reads all of its input first, so the sender does
    // not hit a closed pipe, then reports on standard error and exits with 1. The writer must
    // throw instead of returning a token.
    ScriptHost::setInterpreterPath(Fixtures::shellTool(QStringLiteral("busy-notes"), QStringLiteral("cat >/dev/null; echo 'Notes is busy.' >&2; exit 1")));
    EXPECT_THROW(run(agents.addNote(QStringLiteral("Later"), QString()), 20000), ReadError);
}

TEST_F(AgentWritersTest, TextFilesNeverReplaceOneThatExists)
{
    seed({}, {Source::textedit});
    AgentDesk &agents = open();
    // This has to run before the folder is created below: the writer refuses when the folder is
    // missing and does not make it.
    try {
        agents.addTextFile(QStringLiteral("Plan"), QStringLiteral("x"));
        ADD_FAILURE() << "no folder, yet saved";
    } catch (const Refusal &refusal) {
        EXPECT_EQ(refusal.text(), QStringLiteral("TextEdit's iCloud folder isn't on this Mac."));
    }

    QDir().mkpath(textEdit());
    QFile existing(QDir(textEdit()).filePath(QStringLiteral("Plan.txt")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    // A link whose target is gone has its name all the same.
    ASSERT_EQ(::symlink("Gone.txt", QFile::encodeName(QDir(textEdit()).filePath(QStringLiteral("Plan 2.txt"))).constData()), 0);
    // "Plan.txt" is a file and "Plan 2.txt" a dangling link, so the first free name is "Plan
    // 3.txt".
    const auto [name, token] = agents.addTextFile(QStringLiteral("Plan"), QStringLiteral("Grüße\n"));
    EXPECT_EQ(name, QStringLiteral("Plan 3.txt"));
    const QString path = QDir(textEdit()).filePath(QStringLiteral("Plan 3.txt"));
    const std::optional<FileIdentity> made = FileIdentity::ofFile(path);
    ASSERT_TRUE(made);
    // The token holds the file's identity as well as its path, so it names this very file and not
    // just whatever has that name.
    EXPECT_EQ(token, QStringLiteral("file:") + made->text() + QLatin1Char(':') + path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QStringLiteral("Grüße\n").toUtf8());
    QFile first(QDir(textEdit()).filePath(QStringLiteral("Plan.txt")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("old"));
    // Writing through the dangling link would have created its target, so the missing Gone.txt
    // shows the link was not followed.
    EXPECT_FALSE(QFileInfo::exists(QDir(textEdit()).filePath(QStringLiteral("Gone.txt"))));
}

// An addition whose log line cannot be written could never be taken back by the user: it goes
// from its app again and the call fails with the index's error.
TEST_F(AgentWritersTest, AnAdditionWhoseLogLineCannotBeWrittenIsTakenBack)
{
    // Set before open(), so the desk starts with agents already on.
    defaults->set(QStringLiteral("agent.on"), true);
    seed({}, {Source::reminders, Source::textedit});
    AgentDesk &agents = open();
    grant();
    agents.setReach(Reach::write, Source::reminders);
    agents.setReach(Reach::write, Source::textedit);
    QDir().mkpath(textEdit());
    {
        // The trigger makes every insert into agent_log fail with the text "refused", which comes
        // back in the tool's error. Other tables stay writable. The block ends this second
        // connection's scope before the tools run.
        RawDatabase raw(indexPath());
        ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON agent_log BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    const QJsonObject milk{{QStringLiteral("title"), QStringLiteral("Milk")}};
    EXPECT_EQ(refusal(QStringLiteral("add_reminder"), milk), QStringLiteral("That didn't work: index: refused"));
    EXPECT_EQ(refusal(QStringLiteral("add_text_file"), {{QStringLiteral("name"), QStringLiteral("Plan")}}),
              QStringLiteral("That didn't work: index: refused"));
    EXPECT_TRUE(store().incompleteReminders(std::nullopt, std::nullopt).isEmpty());
    // QDir::System also lists dangling links, so a leftover of that kind would be noticed too.
    EXPECT_TRUE(QDir(textEdit()).entryList(QDir::Files | QDir::System).isEmpty());
    // Neither the desk's own list nor the table in the index may keep a line for an addition that
    // was taken back.
    EXPECT_TRUE(agents.log().isEmpty());
    EXPECT_TRUE(model->index().agentLog(10).isEmpty());

    {
        RawDatabase raw(indexPath());
        ASSERT_TRUE(raw.exec(QStringLiteral("DROP TRIGGER refuse")));
    }
    // The same call succeeds once the trigger is gone, so the earlier failure left nothing behind
    // that blocks it. A result without an "error" key reads as false here.
    EXPECT_FALSE(call(QStringLiteral("add_reminder"), milk).value(QLatin1String("error")).toBool());
    EXPECT_EQ(store().incompleteReminders(std::nullopt, std::nullopt).size(), 1);
    ASSERT_EQ(model->index().agentLog(10).size(), 1);
    EXPECT_TRUE(model->index().agentLog(10).first().undo.startsWith(QLatin1String("reminder:")));
}

TEST_F(AgentWritersTest, ADanglingLinkOfTheNameGivesTheNextNumber)
{
    seed({}, {Source::textedit});
    AgentDesk &agents = open();
    agents.setReach(Reach::write, Source::textedit);
    agents.setOn(true);
    QDir().mkpath(textEdit());
    ASSERT_EQ(::symlink("Removed.txt", QFile::encodeName(QDir(textEdit()).filePath(QStringLiteral("Plan.txt"))).constData()), 0);
    // The same naming rule seen through the whole tool call: the link occupies "Plan.txt", and the
    // answer must report the name really used.
    EXPECT_EQ(result(QStringLiteral("add_text_file"), {{QStringLiteral("name"), QStringLiteral("Plan")}, {QStringLiteral("text"), QStringLiteral("x")}}),
              (QJsonObject{{QStringLiteral("added"), QStringLiteral("text file")}, {QStringLiteral("name"), QStringLiteral("Plan 2.txt")}}));
    EXPECT_TRUE(QFileInfo(QDir(textEdit()).filePath(QStringLiteral("Plan 2.txt"))).isFile());
}

TEST_F(AgentWritersTest, ADemoRunOnlyAddsToTheDemoIndex)
{
    AgentDesk &agents = open({QStringLiteral("--demo")});
    // The demo index may already hold notes, so the checks below compare against these starting
    // values.
    const int revision = model->revision();
    const int notes = model->sources().counts().value(Source::notes);
    // The undo token of one addition through the write path, as Ask adds.
    const auto add = [&](const char *tool, const QJsonObject &args) {
        // The log has its newest line first, so first() belongs to the addition just made.
        run(agents.add(QString::fromLatin1(tool), agents.guardNow(), args, QStringLiteral("Ask"), false));
        return agents.log().isEmpty() ? QString() : agents.log().first().undo;
    };

    const QString reminder = add("add_reminder", {{QStringLiteral("title"), QStringLiteral("Parcel")},
                                                  {QStringLiteral("due"), QStringLiteral("2026-05-04")},
                                                  {QStringLiteral("notes"), QStringLiteral("Door")}});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^demo:reminders:demo-agent-[0-9A-F]{6}$")).match(reminder).hasMatch()) << reminder.toStdString();
    // Past "demo:", the token is the item's id in the index, such as "reminders:demo-agent-" and
    // six hex digits.
    const Item parcel = model->index().item(reminder.mid(5)).value_or(Item{});
    EXPECT_EQ(parcel.due, berlin(2026, 5, 4));
    EXPECT_TRUE(parcel.dueIsDateOnly);
    EXPECT_EQ(parcel.container, QStringLiteral("Reminders"));
    EXPECT_EQ(parcel.snippet, QStringLiteral("Door"));
    EXPECT_EQ(parcel.modified, clock.now());

    const QString fair = add("add_event", {{QStringLiteral("title"), QStringLiteral("Fair")}, {QStringLiteral("start"), QStringLiteral("2026-05-20")}});
    const Item event = model->index().item(fair.mid(5)).value_or(Item{});
    EXPECT_TRUE(fair.startsWith(QLatin1String("demo:calendar:demo-agent-")));
    EXPECT_TRUE(event.allDay);
    EXPECT_EQ(event.start, berlin(2026, 5, 20));
    // The index stores the end of an all-day event as the midnight after its last day, so 20 May
    // ends on 21 May. The event store keeps the last day itself.
    EXPECT_EQ(event.end, berlin(2026, 5, 21));

    const QString lunch = add("add_event", {{QStringLiteral("title"), QStringLiteral("Lunch")}, {QStringLiteral("start"), QStringLiteral("2026-05-04T12:00")}});
    EXPECT_EQ(model->index().item(lunch.mid(5)).value_or(Item{}).end, berlin(2026, 5, 4, 13, 0));

    const QString note = add("add_note", {{QStringLiteral("title"), QStringLiteral("Ideas")}, {QStringLiteral("body"), QStringLiteral("one\ntwo")}});
    const Item ideas = model->index().item(note.mid(5)).value_or(Item{});
    // The title becomes the first line of the indexed body.
    EXPECT_EQ(ideas.body, QStringLiteral("Ideas\none\ntwo"));
    EXPECT_EQ(ideas.kind, QStringLiteral("note"));
    EXPECT_EQ(model->sources().counts().value(Source::notes), notes + 1);

    const QString token = add("add_text_file", {{QStringLiteral("name"), QStringLiteral("Plan")}, {QStringLiteral("text"), QStringLiteral("text")}});
    EXPECT_EQ(agents.log().first().line, QStringLiteral("Saved “Plan.txt” to TextEdit"));
    // A text file's id is its demo path, with no random part as the other kinds have.
    EXPECT_EQ(token, QStringLiteral("demo:textedit:/demo/TextEdit/Plan.txt"));
    EXPECT_EQ(model->index().item(QStringLiteral("textedit:/demo/TextEdit/Plan.txt")).value_or(Item{}).url, QStringLiteral("/demo/TextEdit/Plan.txt"));

    // Each of the five additions raises the revision by exactly one.
    EXPECT_EQ(model->revision(), revision + 5);
    EXPECT_FALSE(QFileInfo::exists(textEdit()));
    grant();
    EXPECT_TRUE(store().incompleteReminders(std::nullopt, std::nullopt).isEmpty());
    EXPECT_TRUE(store().events(berlin(2026, 1, 1), berlin(2027, 1, 1)).isEmpty());
    // This local hides the fixture's store() for the rest of the test, so the event store checks
    // have to come before it.
    NotesStore store;
    for (const NotesStore::Note &stored : store.notes(store.defaultFolder(store.defaultAccount().id).id))
        EXPECT_FALSE(stored.body.contains(QLatin1String("Ideas")));
}

TEST_F(AgentWritersTest, LocalMidnightKeepsTheDisplayedDay)
{
    open();
    // Only the displayed zone changes; midnights are still Berlin's. 17:30 in Berlin is 00:30 on 5
    // May in Tokyo, so the result is Berlin's midnight of 5 May.
    model->time().setZone(QStringLiteral("Asia/Tokyo"));
    // 17:30 in Berlin is already the next day in Tokyo.
    EXPECT_EQ(desk().localMidnight(berlin(2026, 5, 4, 17, 30)), berlin(2026, 5, 5));
    // Tokyo's midnight of 5 May is 17:00 on 4 May in Berlin. Taking the components in the
    // displayed zone keeps the 5th; Berlin's would give the 4th.
    EXPECT_EQ(desk().dueComponents(day(ModelFixture::at("Asia/Tokyo", 2026, 5, 5))),
              (EventStore::DateComponents{.year = 2026, .month = 5, .day = 5}));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
