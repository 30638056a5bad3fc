/*
 * Performs the intents one after another and compares each answer, or the text of each refusal,
 * with what is expected. run keeps an IntentRun in its frame, and go walks through the numbered
 * steps; refusal turns a thrown error into text, and add builds on it for the three adds. The
 * steps share the desk's log, the reach of each app, the hidden flag and the Siri switch. Each
 * later step therefore sets the state it needs first and clears what could refuse for another
 * reason.
 */
#include "Checks/IntentCheck.h"

#include "AgentServer/AgentDesk.h"
#include "AgentServer/DeskTexts.h"
#include "Checks/CheckRun.h"
#include "Intents/AddEventIntent.h"
#include "Intents/AddNoteIntent.h"
#include "Intents/AddReminderIntent.h"
#include "Intents/AgendaIntent.h"
#include "Intents/QuilloryItemQuery.h"
#include "Intents/SearchIntent.h"
#include "Model/AppModel.h"
#include "Model/DayQueries.h"
#include "Model/Refusal.h"
#include "Model/UserText.h"

#include <QSet>

namespace {

// Compared with the agent of the new log entries, so it must match the desk's own wording exactly.
const QString siriAgent = QStringLiteral("Siri and Shortcuts");
const QString refusedTitle = QStringLiteral("Check: should be refused");
// What a read-only Reminders answers an add, as Siri and Shortcuts say it.
const QString mayNotAddReminders =
    QStringLiteral("You haven't allowed adding to Reminders. You can allow it in Quillory \u25B8 Settings \u25B8 Agents.");

// A refusal's own words, else the error written out.
QString describe(const std::exception &error)
{
    // The pointer form of dynamic_cast gives null for other errors instead of throwing, which lets
    // them fall through to userText.
    if (const auto *refusal = dynamic_cast<const Refusal *>(&error))
        return refusal->text();
    return userText(error);
}

class IntentRun {
public:
    explicit IntentRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("intentCheck"))) {}

    QCoro::Task<> go();

private:
    // Whether the intent was refused, and what it said when it was. Taken by value: the task
    // outlives the caller's expression.
    template <class Intent>
    QCoro::Task<std::optional<QString>> refusal(Intent intent)
    {
        // The call and the await both stand inside the try, so an error thrown at either point
        // ends up as text. The intent sits in this task's frame and lasts until the await is over.
        try {
            QCoro::Task<IntentResult> performing = intent.perform();
            co_await performing;
        } catch (const std::exception &error) {
            co_return describe(error);
        }
        // No text means that the intent went through, which the adds want and the refusal steps
        // count as a failure.
        co_return std::nullopt;
    }
    // One of the three adds: passes when not refused, with the newest log line as its detail.
    template <class Intent>
    QCoro::Task<> add(QString name, Intent intent)
    {
        // Refusals come back as text and not as an exception, so one refused add is reported as a
        // failed check and the run goes on to the next.
        QCoro::Task<std::optional<QString>> adding = refusal(intent);
        const std::optional<QString> refused = co_await adding;
        if (refused) {
            run.check(name, false, *refused);
            co_return;
        }
        const AgentDesk::Log &log = desk->log();
        run.check(name, true, log.isEmpty() ? QStringLiteral("no log line") : log.first().agent + QStringLiteral(": ") + log.first().line);
    }
    // Today's agenda as Siri and Shortcuts get it; none when the desk refused.
    std::optional<AgentDesk::SiriAgenda> agenda(std::optional<QString> &refused)
    {
        // The text in refused is written only when the desk throws, so callers look at the
        // returned value first and read the text when there is none.
        try {
            return desk->siriAgenda(0);
        } catch (const std::exception &error) {
            refused = describe(error);
        }
        return std::nullopt;
    }
    QCoro::Task<> lookups();

    AppModel &model;
    CheckRun run;
    // Set in go before the first step. add and agenda use it without a null test, so they must not
    // run earlier.
    AgentDesk *desk = nullptr;
};

QCoro::Task<> IntentRun::lookups()
{
    QList<QuilloryItem> found;
    try {
        QCoro::Task<QList<QuilloryItem>> finding = QuilloryItemQuery::entitiesMatching(QStringLiteral("shelf"));
        found = co_await finding;
        QStringList shown;
        // mid gives what there is when fewer than three items were found, so the detail needs no
        // length test.
        for (const QuilloryItem &item : found.mid(0, 3))
            shown.append(item.title + QStringLiteral(" (") + item.app + QLatin1Char(')'));
        run.check(QStringLiteral("Find items"), !found.isEmpty(), shown.join(QStringLiteral(", ")));
        // Asks for the first item found by its id. With nothing found it asks for an empty list
        // and expects 0 items back; otherwise it expects exactly 1.
        QCoro::Task<QList<QuilloryItem>> reading =
            QuilloryItemQuery::entities(found.isEmpty() ? QStringList() : QStringList{found.first().id});
        const QList<QuilloryItem> byID = co_await reading;
        run.check(QStringLiteral("Item by id"), byID.size() == (found.isEmpty() ? 0 : 1),
                  byID.isEmpty() ? QStringLiteral("none") : byID.first().title);
    } catch (const std::exception &error) {
        run.check(QStringLiteral("Find items"), false, describe(error));
    }
}

QCoro::Task<> IntentRun::go()
{
    // There is no return after stop, here or below, so the rest of the method relies on stop not
    // coming back; the desk is used without another test from here on.
    if (!model.demo())
        co_await run.stop(QStringLiteral("FAIL ") + run.style.option + QStringLiteral(" runs only with --demo"));
    desk = model.agents.get();
    if (!desk)
        co_await run.stop(QStringLiteral("FAIL no agent desk"));
    co_await run.begin();

    // 1. Any answer passes.
    std::optional<QString> refused;
    if (const std::optional<AgentDesk::SiriAgenda> today = agenda(refused))
        run.check(QStringLiteral("My Day"), true, AgendaIntent::say(AgendaDay::today, today->events, today->reminders, today->closed));
    else
        run.check(QStringLiteral("My Day"), false, *refused);

    // 2 to 5. Growth is counted by the entries that are new, so a log at its cap still shows it.
    QSet<QString> before;
    // Must be collected before the first add, or that add would count as an old entry.
    for (const AgentAction &action : desk->log())
        before.insert(action.id);
    const Date tomorrow = model.days().day(1);
    QCoro::Task<> reminder = add(QStringLiteral("Add Reminder"), AddReminderIntent{QStringLiteral("Check: buy wall plugs"), tomorrow, std::nullopt});
    co_await std::move(reminder);
    QCoro::Task<> event = add(QStringLiteral("Add Event"),
                              AddEventIntent{QStringLiteral("Check: hardware store"), tomorrow.adding(36000), std::nullopt, false, std::nullopt});
    co_await std::move(event);
    QCoro::Task<> note = add(QStringLiteral("Add Note"), AddNoteIntent{QStringLiteral("Check: shelf sizes"), QStringLiteral("90 x 30")});
    co_await std::move(note);
    // With ids a and b known before and c, d and e added, this holds three entries, even if a has
    // dropped out of the log meanwhile.
    QList<AgentAction> added;
    for (const AgentAction &action : desk->log()) {
        if (!before.contains(action.id))
            added.append(action);
    }
    // all_of is true for an empty list, so the count of 3 in the check below is what catches adds
    // that were not logged.
    const bool allSiri = std::all_of(added.cbegin(), added.cend(), [](const AgentAction &action) { return action.agent == siriAgent; });
    run.check(QStringLiteral("Logged as Siri and Shortcuts"), added.size() == 3 && allSiri,
              QString::number(added.size()) + QStringLiteral(" new lines"));

    // 6 and 7.
    QCoro::Task<> looking = lookups();
    co_await std::move(looking);

    // 8.
    desk->setReach(Reach::read, Source::reminders);
    // Reminders has just been set to read only. An add that gets through gives no text, which
    // never equals the expected sentence, so it fails the check.
    QCoro::Task<std::optional<QString>> readOnly = refusal(AddReminderIntent{refusedTitle, std::nullopt, std::nullopt});
    const std::optional<QString> readOnlyText = co_await std::move(readOnly);
    run.check(QStringLiteral("Read-only app refuses adds"), readOnlyText == mayNotAddReminders, readOnlyText.value_or(QStringLiteral("it added")));

    // 9. A refusal counts as an answer with no closed apps.
    desk->setReach(Reach::off, Source::calendar);
    std::optional<QString> ignored;
    const QStringList closed = agenda(ignored).value_or(AgentDesk::SiriAgenda{}).closed;
    run.check(QStringLiteral("Closed app left out of My Day"), closed.contains(QStringLiteral("Calendar")),
              QStringLiteral("Not included: ") + closed.join(QStringLiteral(", ")));

    // 10 and 11.
    desk->setReach(Reach::write, Source::calendar);
    // Both apps are back at write before hiding, so the refusals that follow can't come from a
    // closed or read-only app.
    desk->setReach(Reach::write, Source::reminders);
    model.setHidden(true);
    std::optional<QString> hidden;
    const bool answered = agenda(hidden).has_value();
    // Refusing is not enough: the text must be exactly the desk's "unavailable" one.
    run.check(QStringLiteral("Quick hide refuses"), !answered && hidden == DeskTexts::unavailable,
              answered ? QStringLiteral("it answered") : hidden.value_or(QString()));
    QCoro::Task<std::optional<QString>> searching = refusal(SearchIntent{QStringLiteral("plugs")});
    const std::optional<QString> searchText = co_await std::move(searching);
    run.check(QStringLiteral("Quick hide refuses search"), searchText == DeskTexts::unavailable, searchText.value_or(QStringLiteral("it searched")));

    // 12.
    model.setHidden(false);
    // Quick hide was ended on the line above, so the refusal has to come from this switch. The
    // expected text is siriOff, which tells the two cases apart.
    desk->setSiriOn(false);
    QCoro::Task<std::optional<QString>> switchedOff = refusal(AddNoteIntent{refusedTitle, std::nullopt});
    const std::optional<QString> offText = co_await std::move(switchedOff);
    run.check(QStringLiteral("Switch off refuses"), offText == DeskTexts::siriOff, offText.value_or(QStringLiteral("it added")));
    // Switched on again before the run ends, so the switch is not left off by the check.
    desk->setSiriOn(true);

    co_await run.end();
}

} // namespace

MainTask IntentCheck::run(AppModel &model)
{
    // The run lives in the task's frame; the check ends the process, so the task never returns.
    IntentRun intentRun(model);
    co_await intentRun.go();
}
