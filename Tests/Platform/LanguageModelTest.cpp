/*
 * Tests the language model session and the models behind it: schema decoding, guided and streamed
 * responses, tool calls, errors and cancellation. Most cases queue replies in a ScriptedModel,
 * wrap it in a LanguageModelSession and drive the returned task with TestLoop on a virtual clock,
 * so delays cost no real time. Guided values and tool arguments are checked against a
 * GenerationSchema before a caller or a tool sees them. The last two cases use the LocalModel,
 * which has no script, so their expected texts depend on the prompt, the schema, the tools and the
 * fixture's fixed date.
 */
#include "LanguageModel.h"

#include "GenerationError.h"
#include "LanguageModelSession.h"
#include "LocalAnswer.h"
#include "LocalModel.h"
#include "ScriptedModel.h"
#include "TestLoop.h"
#include "TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace QUILLORY_UNITY_ID {

namespace {

using Kind = GenerationError::Kind;

// The classifier's type as Ask declares it.
GenerationSchema routing()
{
    // The true after a field's description makes it required. The choice admits just these three
    // strings, so a well-formed answer with another route still fails to decode.
    return GenerationSchema::object(QStringLiteral("AskBox.Routing"),
                                    {{QStringLiteral("route"), QStringLiteral("mine: ..."), true,
                                      GenerationSchema::choice(QStringLiteral("AskBox.Route"),
                                                               {QStringLiteral("mine"), QStringLiteral("general"), QStringLiteral("live")})}});
}

GenerationSchema addArguments()
{
    // Kind, title and when are required, end and text optional. An answer without the last two is
    // therefore complete, which the local model's reminder below relies on.
    return GenerationSchema::object(
        QStringLiteral("AddTool.Arguments"),
        {{QStringLiteral("kind"), QStringLiteral("What to add"), true,
          GenerationSchema::choice(QStringLiteral("AddTool.Kind"), {QStringLiteral("reminder"), QStringLiteral("event"), QStringLiteral("note")})},
         {QStringLiteral("title"), QStringLiteral("A short title"), true, GenerationSchema::text()},
         {QStringLiteral("when"), QStringLiteral("When it is"), true, GenerationSchema::text()},
         {QStringLiteral("end"), QStringLiteral("When an event ends"), false, GenerationSchema::text()},
         {QStringLiteral("text"), QStringLiteral("A note's text"), false, GenerationSchema::text()}});
}

GenerationSchema dayArguments()
{
    // The bounds of days are inclusive: 1 to 7 decode, while 0 and 8 are out of range. Leaving
    // days out is allowed, leaving date out is not.
    return GenerationSchema::object(QStringLiteral("DayTool.Arguments"),
                                    {{QStringLiteral("date"), QStringLiteral("today, tomorrow ..."), true, GenerationSchema::text()},
                                     {QStringLiteral("days"), QStringLiteral("How many days"), false,
                                      GenerationSchema::integer(QString(), 1, 7)}});
}

// What a request threw: its kind, or "cancelled", or "none".
template <class T>
QString outcome(VirtualClock &clock, QCoro::Task<T> task, QString *message = nullptr)
{
    // Awaiting the task rethrows what it threw, and the two catches turn that into text that can
    // be compared. Cancellation has its own exception type and is not an error kind. Any other
    // exception passes through and fails the test. The message is written only for a
    // GenerationError, so after another outcome it keeps its old content.
    try {
        TestLoop::awaitTask(clock, std::move(task));
        return QStringLiteral("none");
    } catch (const GenerationError &error) {
        if (message)
            *message = error.message();
        return GenerationError::rawValue(error.kind());
    } catch (const GenerationCancelled &) {
        return QStringLiteral("cancelled");
    }
}

// Fixes both the local time zone and the current time, so that words such as "tomorrow" give the
// same dates on any machine and day.
class LanguageModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The C library takes up a changed TZ for its local time functions through tzset, so each
        // change of the variable is followed by that call.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override
    {
        unsetenv("TZ");
        tzset();
    }

    // A Monday, 10:00 in Berlin: tomorrow is 2026-01-06 and Friday is 2026-01-09. The zone is
    // named here because members are built before SetUp sets TZ.
    VirtualClock clock{Date::fromDateTime(QDateTime(QDate(2026, 1, 5), QTime(10, 0), QTimeZone("Europe/Berlin")))};
    // Declared after the clock it refers to, so it is destroyed first and never outlives it.
    ScopedClock scopedClock{clock};
};

} // namespace

TEST_F(LanguageModelTest, SchemasDecodeWhatFitsAndNameWhatDoesNot)
{
    const GenerationSchema day = dayArguments();
    // A key the schema does not know is dropped rather than refused, and the absent optional days
    // is not filled in.
    EXPECT_EQ(day.decode(QJsonObject{{QStringLiteral("date"), QStringLiteral("today")}, {QStringLiteral("extra"), 1}}),
              QJsonValue(QJsonObject{{QStringLiteral("date"), QStringLiteral("today")}}));
    // A whole number written as 7.0 counts as an integer, and 7 is the highest value allowed. 2.5
    // is refused below.
    EXPECT_EQ(day.decode(QJsonObject{{QStringLiteral("date"), QStringLiteral("x")}, {QStringLiteral("days"), 7.0}}),
              QJsonValue(QJsonObject{{QStringLiteral("date"), QStringLiteral("x")}, {QStringLiteral("days"), 7}}));
    // Each value has a single fault, and the text beside it is the part the error message must
    // contain. A number outside the bounds is reported differently from one that is no integer,
    // and a value that is no object at all is named with the schema's type.
    const struct {
        QJsonValue value;
        const char *named;
    } misfits[] = {
        {QJsonObject{{QStringLiteral("days"), 2}}, "missing \"date\""},
        {QJsonObject{{QStringLiteral("date"), 5}}, "5 as String"},
        {QJsonObject{{QStringLiteral("date"), QStringLiteral("x")}, {QStringLiteral("days"), 8}}, "8 as Int (out of range)"},
        {QJsonObject{{QStringLiteral("date"), QStringLiteral("x")}, {QStringLiteral("days"), 0}}, "0 as Int (out of range)"},
        {QJsonObject{{QStringLiteral("date"), QStringLiteral("x")}, {QStringLiteral("days"), 2.5}}, "2.5 as Int"},
        {QJsonArray{}, "[] as DayTool.Arguments"},
    };
    for (const auto &each : misfits) {
        try {
            day.decode(each.value);
            // Reached only if decode did not throw. It records the failure and lets the loop go on
            // to the other values.
            ADD_FAILURE() << each.named << " decoded";
        } catch (const GenerationError &error) {
            EXPECT_EQ(error.kind(), Kind::decodingFailure);
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(each.named))) << error.message().toStdString();
        }
    }
}

TEST_F(LanguageModelTest, GuidedResponsesAreCheckedAgainstTheirType)
{
    // A reply is given by position: prompt, tool calls, guided value, snapshots, error and delay
    // in seconds. The first value is an object with the right key, but "maybe" is none of the
    // three routes.
    auto model = std::make_shared<ScriptedModel>(QList<ScriptedModel::Reply>{
        {QStringLiteral("is it raining?"), {}, QJsonObject{{QStringLiteral("route"), QStringLiteral("maybe")}}, {}, {}, 0},
        {QStringLiteral("my day"), {}, QJsonObject{{QStringLiteral("route"), QStringLiteral("mine")}}, {}, {}, 0},
    });
    LanguageModelSession session(model, {}, QStringLiteral("Sort each question."));
    QString message;
    EXPECT_EQ(outcome(clock, session.respond(QStringLiteral("is it raining?"), routing()), &message), QStringLiteral("decodingFailure"));
    EXPECT_TRUE(message.contains(QStringLiteral("\"maybe\""))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("AskBox.Route"))) << message.toStdString();

    // A refused answer does not spoil the session: the next request on it works as usual.
    EXPECT_EQ(TestLoop::awaitTask(clock, session.respond(QStringLiteral("my day"), routing())),
              QJsonValue(QJsonObject{{QStringLiteral("route"), QStringLiteral("mine")}}));
    // Both requests reached the model, so the first one failed on its answer and not on its
    // prompt.
    ASSERT_EQ(model->received().size(), 2);
    EXPECT_EQ(model->received()[1].instructions, QStringLiteral("Sort each question."));
    EXPECT_EQ(model->received()[1].schema, routing());
    // The session keeps the conversation, the failed request's prompt included.
    using Entry = LanguageModelSession::Entry;
    // The refused answer leaves no response entry, only its prompt. An accepted guided value is
    // kept as compact JSON text.
    EXPECT_EQ(session.transcript(), (QList<Entry>{{Entry::Kind::prompt, QStringLiteral("is it raining?"), QString()},
                                                  {Entry::Kind::prompt, QStringLiteral("my day"), QString()},
                                                  {Entry::Kind::response, QStringLiteral(R"({"route":"mine"})"), QString()}}));
}

TEST_F(LanguageModelTest, StreamsSnapshotsInOrderOnTheSessionsThread)
{
    // The first reply ends normally. The second gives "Par" and then fails as rate limited, so the
    // caller has partial text as well as an error.
    auto model = std::make_shared<ScriptedModel>(QList<ScriptedModel::Reply>{
        {QString(), {}, std::nullopt, {QStringLiteral("Hel"), QStringLiteral("Hello")}, {}, 0.5},
        {QString(), {}, std::nullopt, {QStringLiteral("Par")}, Kind::rateLimited, 0},
    });
    LanguageModelSession session(model, {}, QString());
    QStringList snapshots;
    bool elsewhere = false;
    // Each snapshot is the whole text so far, not the piece added to it, which is why "Hello"
    // follows "Hel" and the returned text equals the last snapshot.
    const QString text = TestLoop::awaitTask(clock, session.streamResponse(QStringLiteral("hi"), [&](const QString &snapshot) {
        snapshots << snapshot;
        // Or-ing keeps the flag set once a single callback has come on another thread, whatever
        // thread later ones use.
        elsewhere |= QThread::currentThread() != session.thread();
    }));
    EXPECT_EQ(snapshots, (QStringList{QStringLiteral("Hel"), QStringLiteral("Hello")}));
    EXPECT_EQ(text, QStringLiteral("Hello"));
    EXPECT_FALSE(elsewhere);

    // An error ends the stream after what came before it.
    snapshots.clear();
    EXPECT_EQ(outcome(clock, session.streamResponse(QStringLiteral("again"), [&](const QString &s) { snapshots << s; })),
              QStringLiteral("rateLimited"));
    EXPECT_EQ(snapshots, QStringList{QStringLiteral("Par")});
}

TEST_F(LanguageModelTest, CancellationAndABusySession)
{
    // Three replies serve five requests, because the refused ones, "b" and "d", use up none: "c"
    // still gets "Three" and "e" gets "Four".
    auto model = std::make_shared<ScriptedModel>(QList<ScriptedModel::Reply>{
        {QString(), {}, std::nullopt, {QStringLiteral("One"), QStringLiteral("One two")}, {}, 1},
        {QString(), {}, std::nullopt, {QStringLiteral("Three")}, {}, 1},
        {QString(), {}, std::nullopt, {QStringLiteral("Four")}, {}, 0},
    });
    LanguageModelSession session(model, {}, QString());
    QStringList snapshots;
    QCoro::Task<QString> first = session.streamResponse(QStringLiteral("a"), [&](const QString &s) { snapshots << s; });
    // The request is already under way before anyone awaits its task, so the session is busy from
    // the call on.
    EXPECT_TRUE(session.isResponding());
    EXPECT_EQ(outcome(clock, session.streamResponse(QStringLiteral("b"), {})), QStringLiteral("concurrentRequests"));
    // At 1.2 seconds the first snapshot, due after one second, has arrived and the second has not,
    // so the cancellation falls between the two.
    TestLoop::pass(clock, 1.2);
    session.cancel();
    EXPECT_EQ(outcome(clock, std::move(first)), QStringLiteral("cancelled"));
    EXPECT_EQ(snapshots, QStringList{QStringLiteral("One")});
    // The session must be free again by now, or the next request would be refused as concurrent.
    EXPECT_FALSE(session.isResponding());

    // Two requests at once: the second fails, the first goes on to its end.
    QCoro::Task<QString> running = session.streamResponse(QStringLiteral("c"), {});
    // A guided request is refused in the same way as a streamed one while the session is busy.
    EXPECT_EQ(outcome(clock, session.respond(QStringLiteral("d"), routing())), QStringLiteral("concurrentRequests"));
    EXPECT_EQ(TestLoop::awaitTask(clock, std::move(running)), QStringLiteral("Three"));
    EXPECT_EQ(TestLoop::awaitTask(clock, session.streamResponse(QStringLiteral("e"), {})), QStringLiteral("Four"));
}

TEST_F(LanguageModelTest, EveryErrorKindIsToldApart)
{
    // Going through allCases takes in a newly added kind without a change here. The round trip
    // through the raw name matters because script files name their errors that way.
    for (const Kind kind : GenerationError::allCases()) {
        auto model = std::make_shared<ScriptedModel>(QList<ScriptedModel::Reply>{{QString(), {}, std::nullopt, {}, kind, 0}});
        LanguageModelSession session(model, {}, QString());
        EXPECT_EQ(outcome(clock, session.streamResponse(QStringLiteral("q"), {})), GenerationError::rawValue(kind));
        EXPECT_EQ(GenerationError::fromRaw(GenerationError::rawValue(kind)), kind);
    }
    // No request can be answered here: the model's availability is off, and the session reports
    // that as assetsUnavailable.
    LanguageModelSession session(std::make_shared<UnavailableModel>(LanguageModel::Availability::off), {}, QString());
    EXPECT_EQ(outcome(clock, session.respond(QStringLiteral("q"), routing())), QStringLiteral("assetsUnavailable"));
}

TEST_F(LanguageModelTest, ToolCallsAreDecodedThroughTheToolsSchemas)
{
    // The tool's lambda holds a reference to this list, so it is declared before the tool and the
    // session and outlives both.
    QList<QJsonObject> calls;
    const LanguageModelTool day{QStringLiteral("day"), QStringLiteral("Lists the user's events"), dayArguments(),
                                [&](const QJsonObject &arguments) -> QCoro::Task<QString> {
                                    calls << arguments;
                                    co_return QStringLiteral("[1] Dentist");
                                }};
    // Both replies call the day tool before giving their text. The first asks for 2 days, which
    // fits 1 to 7; the second asks for 9, which does not.
    auto model = std::make_shared<ScriptedModel>(QList<ScriptedModel::Reply>{
        {QString(), {{QStringLiteral("day"), QJsonObject{{QStringLiteral("date"), QStringLiteral("today")}, {QStringLiteral("days"), 2}}}},
         std::nullopt, {QStringLiteral("You see the dentist.")}, {}, 0},
        {QString(), {{QStringLiteral("day"), QJsonObject{{QStringLiteral("date"), QStringLiteral("today")}, {QStringLiteral("days"), 9}}}},
         std::nullopt, {QStringLiteral("never")}, {}, 0},
    });
    LanguageModelSession session(model, {day}, QStringLiteral("Answer."));
    EXPECT_EQ(TestLoop::awaitTask(clock, session.streamResponse(QStringLiteral("today?"), {})), QStringLiteral("You see the dentist."));
    EXPECT_EQ(calls, (QList<QJsonObject>{{{QStringLiteral("date"), QStringLiteral("today")}, {QStringLiteral("days"), 2}}}));
    using Entry = LanguageModelSession::Entry;
    // Entry 0 is the prompt, so the next two are the call and its output. The arguments are kept
    // as JSON text, and the third field names the tool.
    EXPECT_EQ(session.transcript().mid(1, 2),
              (QList<Entry>{{Entry::Kind::toolCall, QStringLiteral(R"({"date":"today","days":2})"), QStringLiteral("day")},
                            {Entry::Kind::toolOutput, QStringLiteral("[1] Dentist"), QStringLiteral("day")}}));
    EXPECT_EQ(model->received().first().tools, QStringList{QStringLiteral("day")});

    // The arguments are decoded before the tool runs, so the whole request fails and the list of
    // calls stays at one.
    EXPECT_EQ(outcome(clock, session.streamResponse(QStringLiteral("more?"), {})), QStringLiteral("decodingFailure"));
    EXPECT_EQ(calls.size(), 1) << "a call that does not fit never reaches the tool";
}

TEST_F(LanguageModelTest, TheSettingPicksTheModel)
{
    EXPECT_EQ(LanguageModel::fromSetting(QString())->availability(), LanguageModel::Availability::yes);
    EXPECT_TRUE(dynamic_cast<LocalModel *>(LanguageModel::fromSetting(QString()).get()));
    // Each of these settings is also the raw name of the availability the resulting model reports.
    for (const char *reason : {"off", "notThisMac", "notYet"})
        EXPECT_EQ(LanguageModel::rawValue(LanguageModel::fromSetting(QString::fromLatin1(reason))->availability()),
                  QString::fromLatin1(reason));
    // A script that cannot be read gives a model that is not ready instead of an exception, unlike
    // the direct load at the end of this test.
    EXPECT_EQ(LanguageModel::fromSetting(QStringLiteral("script:/no/such/file"))->availability(), LanguageModel::Availability::notYet);

    const QString path = TestMain::scratch() + QStringLiteral("/model-script.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The second reply names no prompt and so serves the unrelated "x". Its last snapshot, "A b",
    // becomes the answer.
    file.write(R"({"availability":"yes","replies":[{"prompt":"q","value":{"route":"live"}},{"snapshots":["A","A b"],"delay":0.5}]})");
    // Closing writes out what QFile still buffers; the script is read back by its path just below.
    file.close();
    const std::shared_ptr<LanguageModel> scripted = LanguageModel::fromSetting(QStringLiteral("script:") + path);
    ASSERT_TRUE(dynamic_cast<ScriptedModel *>(scripted.get()));
    LanguageModelSession session(scripted, {}, QString());
    EXPECT_EQ(TestLoop::awaitTask(clock, session.respond(QStringLiteral("q"), routing())),
              QJsonValue(QJsonObject{{QStringLiteral("route"), QStringLiteral("live")}}));
    EXPECT_EQ(TestLoop::awaitTask(clock, session.streamResponse(QStringLiteral("x"), {})), QStringLiteral("A b"));

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"replies":[{"error":"tooSlow"}]})");
    file.close();
    // Called directly so that the exception reaches the test. The message has to name the unknown
    // kind, so that the mistake can be found in the script.
    try {
        ScriptedModel::load(path);
        ADD_FAILURE() << "an unknown error kind loaded";
    } catch (const TextError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("tooSlow"))) << error.message().toStdString();
    }
}

TEST_F(LanguageModelTest, TheLocalModelFillsAsksTypesByRule)
{
    LanguageModelSession session(std::make_shared<LocalModel>(), {}, QString());
    const QJsonObject call = TestLoop::awaitTask(clock, session.respond(QStringLiteral("remind me to call Ana tomorrow at 5"), addArguments())).toObject();
    // "remind me to" decides the kind and is left out of the title, as is the time. Counting from
    // Monday the 5th, "tomorrow at 5" becomes the 6th at 17:00, since a bare 5 is taken as the
    // afternoon. The optional end and text stay out.
    EXPECT_EQ(QJsonDocument(call).toJson(QJsonDocument::Compact).toStdString(),
              R"({"kind":"reminder","title":"Call Ana","when":"2026-01-06 17:00"})");
    const QJsonObject early = TestLoop::awaitTask(clock, session.respond(QStringLiteral("remind me to run tomorrow at 6am"), addArguments())).toObject();
    EXPECT_EQ(early.value(QStringLiteral("when")).toString().toStdString(), "2026-01-06 06:00") << "a written am stays the morning";
    const QJsonObject lunch = TestLoop::awaitTask(clock, session.respond(QStringLiteral("add lunch with Bo on Friday"), addArguments())).toObject();
    EXPECT_EQ(lunch.value(QStringLiteral("kind")), QStringLiteral("event"));
    // Friday of the week that starts on Monday the 5th is the 9th. No hour was given, so the value
    // is a date alone.
    EXPECT_EQ(lunch.value(QStringLiteral("when")), QStringLiteral("2026-01-09"));
    // The question about Dana has no "my" in it, yet what somebody said counts as the user's own
    // matter.
    const std::pair<const char *, const char *> routes[] = {
        {"what's the weather in Paris", "live"},
        {"what is on my calendar", "mine"},
        {"what did Dana say", "mine"},
        {"how tall is the Eiffel tower", "general"},
    };
    for (const auto &[question, route] : routes)
        EXPECT_EQ(TestLoop::awaitTask(clock, session.respond(QString::fromLatin1(question), routing())).toObject().value(QStringLiteral("route")),
                  QString::fromLatin1(route))
            << question;
    // Any other type gets its plainest value, which fits it.
    EXPECT_EQ(TestLoop::awaitTask(clock, session.respond(QStringLiteral("x"), dayArguments())),
              QJsonValue(QJsonObject{{QStringLiteral("date"), QString()}}));
}

TEST_F(LanguageModelTest, TheLocalModelNamesOnlyWhatItsToolReturnedInSentences)
{
    // Item lines as Ask's tools write them, numbered, with a line the model alone is meant to read.
    const QStringList fixture{
        QStringLiteral("#1 Event “Dinner with Ana”, Today 7:00 PM to 9:00 PM, in Family: “Kazu”"),
        QStringLiteral("#2 Reminder “Ana's birthday present”, due Yesterday, not done, in Errands"),
        QStringLiteral("#3 Email from Bea “Budget”, Today 8:00 AM, unread: “Numbers for March”"),
    };
    // Written for the model, not the user: an answer must not repeat it. The parade question below
    // gets a plain sentence instead.
    const QString toTheModel = QStringLiteral("Nothing in Quillory matches that. If it is about their things, say nothing was found.");
    QStringList searched;
    const LanguageModelTool find{
        QStringLiteral("find"), QStringLiteral("Searches the user's own apps for words"),
        GenerationSchema::object(QStringLiteral("FindTool.Arguments"),
                                 {{QStringLiteral("words"), QStringLiteral("The words"), true, GenerationSchema::text()},
                                  {QStringLiteral("app"), QStringLiteral("One app"), false, GenerationSchema::text()}}),
        [&](const QJsonObject &arguments) -> QCoro::Task<QString> {
            const QString words = arguments.value(QStringLiteral("words")).toString();
            searched << words;
            QStringList lines;
            for (const QString &line : fixture) {
                if (line.contains(words, Qt::CaseInsensitive))
                    lines << line;
            }
            co_return lines.isEmpty() ? toTheModel : lines.join(QLatin1Char('\n'));
        }};
    // Kept apart from the searches, so that the test can tell which of the two tools a question
    // reached.
    QList<QJsonObject> proposed;
    const LanguageModelTool add{QStringLiteral("add"), QStringLiteral("Shows the user a card"), addArguments(),
                                [&](const QJsonObject &arguments) -> QCoro::Task<QString> {
                                    proposed << arguments;
                                    co_return QStringLiteral("Card shown to the user: a reminder, “Buy stamps”.");
                                }};
    LanguageModelSession session(std::make_shared<LocalModel>(), {find, add}, QStringLiteral("Answer from the user's apps."));
    QStringList snapshots;
    // The line after the empty one tells the language to answer in; it is not searched for.
    const QString answer = TestLoop::awaitTask(clock, session.streamResponse(QStringLiteral("What about Ana?\n\n(Answer in English.)"),
                                                                             [&](const QString &s) { snapshots << s; }));
    // The name is all that is left of the question: the words around it are dropped and it is put
    // in lower case. One entry also means one search.
    EXPECT_EQ(searched, QStringList{QStringLiteral("ana")});
    // The item lines are turned into sentences: the numbers vanish, “Kazu” is read as the place,
    // Family as the calendar and Errands as the list, and "not done" becomes "isn't done yet".
    EXPECT_EQ(answer.toStdString(),
              "“Dinner with Ana” is today from 7:00 PM to 9:00 PM at Kazu, on your Family calendar. Your reminder “Ana's birthday "
              "present” was due yesterday and isn't done yet. It's on your Errands list.");
    ASSERT_GT(snapshots.size(), 3);
    EXPECT_EQ(snapshots.last(), answer);
    // Text already shown may only grow. A snapshot that changed earlier words would make the
    // answer jump while it is being read.
    for (qsizetype i = 1; i < snapshots.size(); ++i)
        EXPECT_TRUE(snapshots[i].startsWith(snapshots[i - 1])) << "snapshot " << i;

    const std::pair<const char *, const char *> answers[] = {
        {"Anything from Bea?", "Bea emailed you “Budget” today at 8:00 AM, still unread. It says “Numbers for March”."},
        {"When is the parade?", "I couldn't find anything about that in your apps."},
    };
    for (const auto &[question, said] : answers)
        EXPECT_EQ(TestLoop::awaitTask(clock, session.streamResponse(QString::fromUtf8(question), {})).toStdString(), said) << question;

    // A request to add, asked as a question, shows a card rather than searching.
    searched.clear();
    // The answer is the fixed cardShown text, not the sentence the tool returned about the card.
    EXPECT_EQ(TestLoop::awaitTask(clock, session.streamResponse(QStringLiteral("Can you remind me to buy stamps tomorrow?"), {})),
              LocalAnswer::cardShown);
    EXPECT_TRUE(searched.isEmpty());
    ASSERT_EQ(proposed.size(), 1);
    // "tomorrow" moves from the title into the date, and with no hour in the question the value is
    // the day alone.
    EXPECT_EQ(QJsonDocument(proposed.first()).toJson(QJsonDocument::Compact).toStdString(),
              R"({"kind":"reminder","title":"Buy stamps","when":"2026-01-06"})");

    // Without tools there is nothing to look things up with, so the model gives its fixed
    // noToolsAnswer. This needs a session of its own, as the one above holds both tools.
    LanguageModelSession plain(std::make_shared<LocalModel>(), {}, QString());
    EXPECT_EQ(TestLoop::awaitTask(clock, plain.streamResponse(QStringLiteral("What is love?"), {})), LocalModel::noToolsAnswer);
}
} // namespace QUILLORY_UNITY_ID
