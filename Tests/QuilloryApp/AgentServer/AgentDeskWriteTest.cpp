// The agents' write path: its checks in order, the hourly budget and its pause, log lines and
// replies. Demo runs write into the demo index, so nothing outside the test is touched.
#include "DeskFixture.h"

#include "Fixtures/ItemFactory.h"
#include "Fixtures/RawDatabase.h"
#include "Model/ModelChanges.h"
#include "Model/PageRefresh.h"
#include "Model/SourceStatus.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace QUILLORY_UNITY_ID {

namespace {

// Drives additions from the request to the reply, the log line, the stored item and the hourly
// budget. Most tests go through call() or refusal() like an outside agent, while addDirectly()
// takes the desk's own entry that Ask uses. The desk checks the app and the pause first, then the
// arguments, then the budget, and a refused addition leaves no item. Demo mode is used where
// additions must succeed, since its apps are writable from the start.
class AgentDeskWriteTest : public DeskFixture::Test {
protected:
    // The desk's own add, as the Ask box calls it.
    QString addDirectly(const QString &tool, const QJsonObject &args, bool counted)
    {
        // The guard is taken at the moment of the call, as for a request line. A refusal comes out
        // as a thrown Refusal, not as reply text. With counted false the addition neither heeds
        // the pause nor uses up the budget.
        return run(desk().add(tool, desk().guardNow(), args, QStringLiteral("Ask"), counted));
    }

    static QJsonObject titled(const QString &title) { return {{QStringLiteral("title"), title}}; }
};

TEST_F(AgentDeskWriteTest, ChecksTheAppBeforeAnythingElse)
{
    // Connects Reminders only, so Calendar can later be allowed and still be refused for lacking a
    // connection.
    seed({}, {Source::reminders});
    AgentDesk &agents = open();
    EXPECT_EQ(refusal(QStringLiteral("add_reminder"), titled(QStringLiteral("Milk"))),
              QStringLiteral("The user hasn't allowed adding to Reminders. They can allow it in Quillory ▸ Settings ▸ Agents."));
    agents.setReach(Reach::write, Source::calendar);
    // The title is empty too, yet the answer is about the connection: the app is checked before
    // the arguments.
    EXPECT_EQ(refusal(QStringLiteral("add_event"), {{QStringLiteral("title"), QString()}}), QStringLiteral("Calendar isn't connected in Quillory."));
    agents.setReach(Reach::write, Source::reminders);
    // The pause is set by hand and nothing has been added, so the 20 in the refusal is fixed
    // wording and not a count. The missing title shows that the pause is checked before the
    // arguments.
    agents.setHeld(true);
    EXPECT_EQ(refusal(QStringLiteral("add_reminder"), {}),
              QStringLiteral("Quillory paused new items: 20 were added in the last hour. The user can let it continue in Quillory ▸ Settings ▸ Agents."));
    EXPECT_TRUE(agents.log().isEmpty());

    // One is a real tool that adds nothing, the other a real name in the wrong case. The desk is
    // still held here, so the unknown tool is refused ahead of the pause.
    for (const QString &tool : {QStringLiteral("search"), QStringLiteral("ADD_REMINDER")}) {
        try {
            addDirectly(tool, titled(QStringLiteral("Milk")), true);
            // Reached only when no Refusal was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << tool.toStdString();
        } catch (const Refusal &refusal) {
            EXPECT_EQ(refusal.text(), QStringLiteral("Quillory has no tool called ") + tool + QLatin1Char('.'));
        }
    }
}

TEST_F(AgentDeskWriteTest, ArgumentsAreCheckedBeforeTheBudget)
{
    AgentDesk &agents = open({QStringLiteral("--demo")});
    // A title of the wrong type counts as missing. An empty due is refused and not taken as left
    // out, and 2025-02-30 has the right form but is no day. The end fails at one minute before the
    // start. "..." loses its leading dots and leaves no name, and a text file takes its name from
    // "name", not "title".
    const struct {
        const char *tool;
        QJsonObject args;
        QString text;
    } rows[] = {
        {"add_reminder", titled(QStringLiteral(" \n\t")), QStringLiteral("A reminder needs a title.")},
        {"add_reminder", {{QStringLiteral("title"), 5}}, QStringLiteral("A reminder needs a title.")},
        {"add_reminder", {{QStringLiteral("title"), QStringLiteral("Milk")}, {QStringLiteral("due"), QString()}},
         QStringLiteral("Give due as YYYY-MM-DD or YYYY-MM-DDTHH:MM.")},
        {"add_reminder", {{QStringLiteral("title"), QStringLiteral("Milk")}, {QStringLiteral("due"), QStringLiteral("Friday")}},
         QStringLiteral("Give due as YYYY-MM-DD or YYYY-MM-DDTHH:MM.")},
        {"add_event", titled(QString()), QStringLiteral("An event needs a title.")},
        {"add_event", titled(QStringLiteral("Lunch")), QStringLiteral("Give start as YYYY-MM-DDTHH:MM, or YYYY-MM-DD for all day.")},
        {"add_event", {{QStringLiteral("title"), QStringLiteral("Lunch")}, {QStringLiteral("start"), 1700000000}},
         QStringLiteral("Give start as YYYY-MM-DDTHH:MM, or YYYY-MM-DD for all day.")},
        {"add_event", {{QStringLiteral("title"), QStringLiteral("Lunch")}, {QStringLiteral("start"), QStringLiteral("2025-02-30")}},
         QStringLiteral("Give start as YYYY-MM-DDTHH:MM, or YYYY-MM-DD for all day.")},
        {"add_event",
         {{QStringLiteral("title"), QStringLiteral("Lunch")}, {QStringLiteral("start"), QStringLiteral("2026-05-04T12:00")}, {QStringLiteral("end"), QStringLiteral("soon")}},
         QStringLiteral("Give end in the same form as start.")},
        {"add_event",
         {{QStringLiteral("title"), QStringLiteral("Lunch")}, {QStringLiteral("start"), QStringLiteral("2026-05-04T12:00")}, {QStringLiteral("end"), QStringLiteral("2026-05-04T11:59")}},
         QStringLiteral("The end is before the start.")},
        {"add_note", titled(QString()), QStringLiteral("A note needs a title.")},
        {"add_text_file", {{QStringLiteral("name"), QStringLiteral("...")}}, QStringLiteral("A text file needs a name.")},
        {"add_text_file", {{QStringLiteral("title"), QStringLiteral("Plan")}}, QStringLiteral("A text file needs a name.")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(refusal(QString::fromLatin1(row.tool), row.args), row.text) << row.tool << " " << row.text.toStdString();
    // Bad arguments cost nothing: an agent can correct its call without using up the hour's
    // additions.
    EXPECT_EQ(agents.budget().used(clock.now()), 0);
    EXPECT_TRUE(agents.log().isEmpty());
}

TEST_F(AgentDeskWriteTest, RepliesAndLogLinesNameWhatWasAdded)
{
    AgentDesk &agents = open({QStringLiteral("--demo")});
    // The labels are relative to the test clock, which stands on Friday, 1 May 2026: 4 May reads
    // as Monday and 2 May as Tomorrow. A space may stand in for the T. A due that is a number is
    // dropped, because due is optional, while a start that is a number is refused. An end equal to
    // the start is accepted and left out of the reply.
    const struct {
        const char *tool;
        QJsonObject args;
        const char *reply;
        const char *line;
    } rows[] = {
        {"add_reminder", {{QStringLiteral("title"), QStringLiteral(" Zephyr parcel 7731 ")}, {QStringLiteral("due"), QStringLiteral("2026-05-04")}},
         R"({"added":"reminder","due":"2026-05-04","title":"Zephyr parcel 7731"})", "Added reminder “Zephyr parcel 7731” · due Monday"},
        {"add_reminder", {{QStringLiteral("title"), QStringLiteral("Call")}, {QStringLiteral("due"), QStringLiteral("2026-05-02 14:30")}},
         R"({"added":"reminder","due":"2026-05-02T14:30:00+02:00","title":"Call"})", "Added reminder “Call” · due Tomorrow 2:30 PM"},
        {"add_reminder", {{QStringLiteral("title"), QStringLiteral("Milk")}, {QStringLiteral("due"), 20260504}},
         R"({"added":"reminder","title":"Milk"})", "Added reminder “Milk”"},
        {"add_event", {{QStringLiteral("title"), QStringLiteral("Lunch")}, {QStringLiteral("start"), QStringLiteral("2026-05-01T12:00")}, {QStringLiteral("end"), QStringLiteral("2026-05-01T12:00")}},
         R"({"added":"event","start":"2026-05-01T12:00:00+02:00","title":"Lunch"})", "Added event “Lunch” · Today 12:00 PM"},
        {"add_event", {{QStringLiteral("title"), QStringLiteral("Fair")}, {QStringLiteral("start"), QStringLiteral("2026-05-20")}},
         R"({"added":"event","start":"2026-05-20","title":"Fair"})", "Added event “Fair” · May 20, all day"},
        {"add_note", {{QStringLiteral("title"), QStringLiteral("Ideas")}, {QStringLiteral("body"), QStringLiteral("a/b")}},
         R"({"added":"note","title":"Ideas"})", "Added note “Ideas”"},
        {"add_text_file", {{QStringLiteral("name"), QStringLiteral("Plan.TXT")}, {QStringLiteral("text"), QStringLiteral("x")}},
         R"({"added":"text file","name":"Plan.txt"})", "Saved “Plan.txt” to TextEdit"},
    };
    for (const auto &row : rows) {
        const QJsonObject reply = call(QString::fromLatin1(row.tool), row.args, QStringLiteral("e2e"));
        EXPECT_EQ(reply.value(QLatin1String("error")), QJsonValue(false)) << row.line;
        EXPECT_EQ(reply.value(QLatin1String("text")).toString(), QString::fromUtf8(row.reply));
        // Stops the test before first() is called on an empty log.
        ASSERT_FALSE(agents.log().isEmpty());
        const AgentAction &action = agents.log().first();
        EXPECT_EQ(action.line, QString::fromUtf8(row.line));
        EXPECT_EQ(action.agent, QStringLiteral("e2e"));
        EXPECT_EQ(action.tool, QString::fromLatin1(row.tool));
        EXPECT_TRUE(action.undo.startsWith(QLatin1String("demo:"))) << action.undo.toStdString();
        // The undo text is "demo:" followed by the item's id, so mid(5) cuts off those five
        // characters. Finding the item proves that undo points at something really stored.
        EXPECT_TRUE(model->index().item(action.undo.mid(5))) << action.undo.toStdString();
    }
    // The log runs newest first, so last() is the reminder of the first row and first() is the
    // text file of the last one.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^demo:reminders:demo-agent-[0-9A-F]{6}$")).match(agents.log().last().undo).hasMatch());
    EXPECT_EQ(agents.log().first().undo, QStringLiteral("demo:textedit:/demo/TextEdit/Plan.txt"));
    // Seven rows, seven additions: each success counts once, whichever app it went to.
    EXPECT_EQ(agents.budget().used(clock.now()), 7);
}

// An agent's next call is answered before the pages draw what its last one changed, which they
// draw once the calls have paused.
TEST_F(AgentDeskWriteTest, ThePagesDrawAnAdditionAfterTheCallThatFollowsIt)
{
    open({QStringLiteral("--demo")});
    int draws = 0;
    // The page listens to the model's changes and only counts how often it would draw.
    PageRefresh page(model->changes(), PageRefresh::Change::content | PageRefresh::Change::counts, [&] { ++draws; }, nullptr);
    page.setSources({Source::reminders});
    QElapsedTimer since;
    // Started before the call, so the measured time is never shorter than the hold. If it is still
    // below the hold, the hold cannot have ended and the check for no draw is fair.
    since.start();
    EXPECT_EQ(call(QStringLiteral("add_reminder"), titled(QStringLiteral("Milk"))).value(QLatin1String("error")), QJsonValue(false));
    // The turn in which the socket would read the next call.
    QCoreApplication::processEvents();
    // The second call is answered in full while the page still waits.
    EXPECT_FALSE(result(QStringLiteral("status")).isEmpty());
    // A machine too busy to turn the loop within the hold has let it end already.
    if (since.elapsed() < ModelChanges::holdMilliseconds) {
        EXPECT_EQ(draws, 0);
    }
    ASSERT_TRUE(until([&] { return draws > 0; }, 2000));
    // Turns the loop further after the first draw, so that a second one would have its chance to
    // show up before the count is checked.
    spin();
    EXPECT_EQ(draws, 1);
}

// A demo addition stores its item and its log line in one commit of the index: when either
// cannot be written the call fails with the index's error and neither is kept.
TEST_F(AgentDeskWriteTest, ADemoAdditionKeepsItsItemAndLogLineTogetherOrFails)
{
    AgentDesk &agents = open({QStringLiteral("--demo")});
    const QJsonObject milk = titled(QStringLiteral("Milk"));
    // The demo index may hold reminders already, so the checks compare with this number and not
    // with zero.
    const int reminders = model->sources().counts().value(Source::reminders);
    // Each table refuses in turn, so both halves of the commit are seen to fail. With agent_log
    // refusing, the reminder must not stay behind without its log line.
    for (const char *table : {"items", "agent_log"}) {
        SCOPED_TRACE(table);
        {
            // The trigger makes SQLite abort every insert into the table with the text "refused",
            // which the reply then quotes. The block closes this connection before the desk
            // writes.
            RawDatabase raw(indexPath());
            ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                     .arg(QString::fromLatin1(table))));
        }
        const int revision = model->revision();
        EXPECT_EQ(refusal(QStringLiteral("add_reminder"), milk), QStringLiteral("That didn't work: index: refused"));
        EXPECT_TRUE(agents.log().isEmpty());
        EXPECT_TRUE(model->index().agentLog(10).isEmpty());
        EXPECT_EQ(model->index().count(Source::reminders), reminders);
        // The revision stays put, so nothing is told of a change that was not kept.
        EXPECT_EQ(model->revision(), revision);
        RawDatabase raw(indexPath());
        // The next round creates a trigger of the same name, and the addition after the loop needs
        // both tables to accept rows again.
        ASSERT_TRUE(raw.exec(QStringLiteral("DROP TRIGGER refuse")));
    }
    // The same call now succeeds, which shows that the trigger alone made it fail and that the
    // failed commits left the index usable.
    EXPECT_EQ(result(QStringLiteral("add_reminder"), milk).value(QLatin1String("title")), QStringLiteral("Milk"));
    ASSERT_EQ(model->index().agentLog(10).size(), 1);
    EXPECT_TRUE(model->index().item(model->index().agentLog(10).first().undo.mid(5)));
    EXPECT_EQ(model->index().count(Source::reminders), reminders + 1);
}

TEST_F(AgentDeskWriteTest, TheTwentyFirstAdditionInAnHourPausesAgentsButNotAsk)
{
    AgentDesk &agents = open({QStringLiteral("--demo")});
    for (int i = 1; i <= 20; ++i) {
        // Twenty steps of a minute keep all the additions well inside one hour, so none has
        // dropped out of the budget when the next one comes.
        clock.advance(60);
        EXPECT_FALSE(call(QStringLiteral("add_note"), titled(QStringLiteral("Note %1").arg(i))).value(QLatin1String("error")).toBool()) << i;
    }
    const QString paused =
        QStringLiteral("Quillory paused new items: 20 were added in the last hour. The user can let it continue in Quillory ▸ Settings ▸ Agents.");
    // This call finds the budget full and sets the pause itself; up to here held() was not what
    // stopped it.
    EXPECT_EQ(refusal(QStringLiteral("add_note"), titled(QStringLiteral("Note 21"))), paused);
    EXPECT_TRUE(agents.held());
    EXPECT_EQ(lastLine(), QStringLiteral("Paused after 20 new items in an hour"));
    // The pause added nothing, so its log line has no undo.
    EXPECT_EQ(agents.log().first().undo, QString());
    const qsizetype logged = agents.log().size();

    // The pause is logged once.
    EXPECT_EQ(refusal(QStringLiteral("add_note"), titled(QStringLiteral("Note 22"))), paused);
    EXPECT_EQ(agents.log().size(), logged);

    // The desk is held and the budget is full, yet Ask gets through, because it passes counted as
    // false.
    const QString asked = addDirectly(QStringLiteral("add_note"), titled(QStringLiteral("From Ask")), false);
    EXPECT_EQ(asked, QStringLiteral(R"({"added":"note","title":"From Ask"})"));
    EXPECT_EQ(agents.log().first().agent, QStringLiteral("Ask"));
    // Ask's note is in the log but left no stamp, so what the user adds does not eat into the
    // agents' hour.
    EXPECT_EQ(agents.budget().stamps.size(), 20);

    // Resuming lets agents add again within the same hour.
    agents.resume();
    EXPECT_FALSE(agents.held());
    EXPECT_FALSE(call(QStringLiteral("add_note"), titled(QStringLiteral("Note 23"))).value(QLatin1String("error")).toBool());
    // One stamp, not 21: resuming empties the budget as well as lifting the pause. If the old
    // stamps stayed, the next addition would pause the agents again at once.
    EXPECT_EQ(agents.budget().stamps.size(), 1);
}

TEST_F(AgentDeskWriteTest, FileNamesAreMadeSafeToSave)
{
    // Four bytes in UTF-8 but two units in a QString, so the lengths below differ by how they are
    // counted.
    const QString fourBytes = QString::fromUcs4(U"\U0001F337");
    // In "../x" the slash becomes a dash and the leading dots go, which leaves "-x" and no way up
    // a folder. Control characters and line separators are dropped, not replaced. 120 of the
    // two-byte letters make 240 bytes. The row with 130 spaces is only 132 bytes long but is cut
    // as well: its first 120 characters are x and 119 spaces, and trimming leaves x.
    const struct {
        QString raw;
        QString name;
    } rows[] = {
        {QStringLiteral("Plan.TXT"), QStringLiteral("Plan")},
        {QStringLiteral("a/b:c"), QStringLiteral("a-b-c")},
        {QStringLiteral("..hidden"), QStringLiteral("hidden")},
        {QStringLiteral("../x"), QStringLiteral("-x")},
        {QStringLiteral("..."), QString()},
        {QStringLiteral("  Notes \n"), QStringLiteral("Notes")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("ab")},
        {QStringLiteral("a\u0007b\u007Fc\u0085d\u2028e\u2029f\rg"), QStringLiteral("abcdefg")},
        {QString(200, QChar(0xE9)), QString(120, QChar(0xE9))},
        {QStringLiteral("x") + QString(130, QLatin1Char(' ')) + QStringLiteral("y"), QStringLiteral("x")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(AgentDesk::fileName(row.raw), row.name) << row.raw.toStdString();

    QString emoji;
    for (int i = 0; i < 100; ++i)
        emoji += fourBytes;
    const QString cut = AgentDesk::fileName(emoji);
    EXPECT_LE(cut.toUtf8().size(), 240);
    // 240 bytes hold 60 of these four-byte characters, and at two units each that is left(120).
    EXPECT_EQ(cut, emoji.left(120));
    // A character made of several code points is never cut apart.
    QString flags;
    for (int i = 0; i < 40; ++i)
        flags += QString::fromUcs4(U"\U0001F1E9\U0001F1EA");
    // A flag is two code points, which makes four units or eight bytes. Thirty flags fill the 240
    // bytes exactly, hence 30 * 4 units.
    EXPECT_EQ(AgentDesk::fileName(flags), flags.left(30 * 4));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
