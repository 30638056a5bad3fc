/*
 * Answers typed questions with a language model, keeping each as a turn whose text, items, cards,
 * progress or failure are filled in by id. send() adds the turn and starts a task that enters
 * run(), which replies directly or goes on to a card, a tool session or a plain general session.
 * The last two share stream(), which can start run() again once with a new session. A shared
 * Running record lets stop() and clear() reach an answer from outside its coroutine. Coroutines
 * can outlive the box, so after a wait they check living() before touching members.
 */
#include "Model/Ask/AskBox.h"

#include "GenerationError.h"
#include "Index/Index.h"
#include "LanguageModelSession.h"
#include "LanguageRecognizer.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskDesk.h"
#include "Model/Ask/AskText.h"
#include "Model/Ask/AskTexts.h"
#include "Model/Refusal.h"


// One answer while it runs: the turn it answers, its task, whether it was cancelled, and the
// session answering a request for it now, which a cancel must end too.
struct AskBox::Running {
    QUuid turn;
    TaskHandle handle;
    // Needed beside the handle and the session because a cancel can land between two requests,
    // when talking is empty. respond() and stream() test it before they begin a request.
    bool cancelled = false;
    std::shared_ptr<LanguageModelSession> talking;
};

// The tool session with the turn its tools record under: the turn of the one request the
// session is answering.
struct AskBox::ToolSession {
    std::shared_ptr<LanguageModelSession> session;
    // Shared with the tools, which get the pointer when they are made. Writing a new id through it
    // moves the same tools on to a later turn.
    std::shared_ptr<QUuid> serving;
};

namespace {

// The boxes alive now. Answers check it after each wait: a plain pointer in a coroutine frame is
// safe to keep and to compare whatever happens to the box.
QSet<const AskBox *> &livingBoxes()
{
    static QSet<const AskBox *> boxes;
    return boxes;
}

// An answer that says it found nothing.
const QStringList foundNothing{
    QStringLiteral("can't find"),  QStringLiteral("cannot find"),  QStringLiteral("couldn't find"), QStringLiteral("could not find"),
    QStringLiteral("no information"), QStringLiteral("don't see"), QStringLiteral("do not see"),  QStringLiteral("there are no"),
    QStringLiteral("there is no"), QStringLiteral("isn't any"),    QStringLiteral("aren't any"),    QStringLiteral("見つかりません"),
    QStringLiteral("見当たりません"),
};

QString failureText(GenerationError::Kind kind)
{
    using Kind = GenerationError::Kind;
    // Has no default label, so a compiler can warn when a new kind is left out.
    switch (kind) {
    case Kind::assetsUnavailable: return AskTexts::notReady;
    case Kind::guardrailViolation:
    case Kind::refusal: return AskTexts::cantHelp;
    case Kind::unsupportedLanguageOrLocale: return AskTexts::language;
    case Kind::rateLimited:
    case Kind::concurrentRequests: return AskTexts::busy;
    // stream() handles a full context window before it asks for a failure text, so that case
    // stands here only to complete the switch.
    case Kind::exceededContextWindowSize:
    case Kind::decodingFailure: break;
    }
    return AskTexts::couldNot;
}

} // namespace

AskBox::AskBox(AppModel &model, std::shared_ptr<LanguageModel> language) : model(model), language(std::move(language))
{
    livingBoxes().insert(this);
}

AskBox::~AskBox()
{
    livingBoxes().remove(this);
    // Answers still running end quietly: nothing resumes them here, and whatever resumes them
    // later finds the box gone.
    for (const std::shared_ptr<Running> &answer : std::as_const(running))
        answer->cancelled = true;
}

AskBox::Ready AskBox::ready() const
{
    switch (language->availability()) {
    case LanguageModel::Availability::yes: return Ready::yes;
    case LanguageModel::Availability::off: return Ready::off;
    case LanguageModel::Availability::notThisMac: return Ready::notThisMac;
    case LanguageModel::Availability::notYet: break;
    }
    return Ready::notYet;
}

// ---- Turns ----

AskBox::Turn *AskBox::turn(const QUuid &id)
{
    // The pointer leads into the list itself, so it is good only until the turns next change. Look
    // the turn up again after an update or a wait.
    for (Turn &each : turnsValue) {
        if (each.id == id)
            return &each;
    }
    return nullptr;
}

const AskBox::Turn *AskBox::turn(const QUuid &id) const
{
    for (const Turn &each : turnsValue) {
        if (each.id == id)
            return &each;
    }
    return nullptr;
}

// Changes a copy of the list and hands it to setTurns(), so the change goes through the setter. An
// id that is no longer there does nothing, which lets a late result for a cleared turn fall away.
void AskBox::update(const QUuid &id, const std::function<void(Turn &)> &change)
{
    QList<Turn> next = turns();
    for (Turn &each : next) {
        if (each.id == id) {
            change(each);
            setTurns(next);
            return;
        }
    }
}

// Without items the turn keeps those it has, while an empty list removes them. Resetting working
// is what makes busy() false again.
void AskBox::answer(const QUuid &id, const QString &text, const std::optional<QList<Item>> &items)
{
    update(id, [&](Turn &turn) {
        turn.answer = text;
        if (items)
            turn.items = *items;
        turn.working.reset();
    });
}

void AskBox::working(const QUuid &turn, const QString &text)
{
    // Progress shows only until the first text arrives. A later report would otherwise set working
    // again and make busy() block the next question.
    update(turn, [&](Turn &each) {
        if (each.answer.isEmpty())
            each.working = text;
    });
}

void AskBox::fail(const QUuid &turn, const QString &text)
{
    // Leaves the answer alone, so text streamed before the failure stays on the turn.
    update(turn, [&](Turn &each) {
        each.working.reset();
        each.failed = text;
    });
}

bool AskBox::japanese(const QString &text)
{
    // One kana or ideograph is enough: "Call 田中" counts, as 田 is U+7530 and lies in the second
    // range.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF);
    });
}

bool AskBox::living(const AskBox *box)
{
    return livingBoxes().contains(box);
}

bool AskBox::busy() const
{
    // Looks at the newest turn only. stream() resets working at the first text, so a new question
    // may be sent while the last answer is still being written.
    return !turns().isEmpty() && turns().last().working.has_value();
}

// ---- Send, stop, clear ----

TaskHandle AskBox::send(const std::optional<QString> &text)
{
    const QString question = text.value_or(draft()).trimmed();
    // A refused send returns an empty handle and changes nothing, so the draft is still there to
    // send later.
    if (question.isEmpty() || busy() || model.hidden() || language->availability() != LanguageModel::Availability::yes)
        return {};
    setDraft(QString());
    // The turn starts with working set, so busy() is true from here on and a second send is turned
    // away before the task has done anything.
    const Turn made{QUuid::createUuid(), question, QString(), {}, {}, AskTexts::thinking, std::nullopt};
    setTurns(turns() + QList<Turn>{made});
    auto answer = std::make_shared<Running>();
    answer->turn = made.id;
    AskBox *const box = this;
    answer->handle = model.tasks().start([box, question, answer]() -> MainTask {
        // Tests the box before anything is read through it, in case it went away or the answer was
        // cancelled before the task got its first run.
        if (!living(box) || answer->cancelled)
            co_return;
        co_await box->run(question, answer->turn, false, answer);
        if (living(box))
            box->running.removeOne(answer);
    });
    // A second answer may run beside the first once that one streams; stop reaches the newest.
    task = answer;
    running.append(answer);
    return answer->handle;
}

void AskBox::cancel(Running &answer)
{
    // The flag is set first, so a coroutine that wakes during either cancel below already finds
    // it.
    answer.cancelled = true;
    answer.handle.cancel();
    if (answer.talking)
        answer.talking->cancel();
}

void AskBox::stop()
{
    if (task)
        cancel(*task);
    // A turn that has begun to show text has no working left, so it keeps its partial answer and
    // is not marked as stopped.
    if (turns().isEmpty() || !turns().last().working)
        return;
    update(turns().last().id, [](Turn &turn) {
        turn.working.reset();
        if (turn.answer.isEmpty())
            turn.failed = AskTexts::stopped;
    });
}

void AskBox::clear()
{
    // Every answer ends, not only the newest: none may go on reading the user's data.
    const QList<std::shared_ptr<Running>> ending = running;
    running.clear();
    task.reset();
    // Walks the copy, because an answer that wakes during its cancel may try to remove itself from
    // running.
    for (const std::shared_ptr<Running> &answer : ending)
        cancel(*answer);
    setTurns({});
    setDraft(QString());
    // Drops the tool session with its seen items, so the next question starts without the cleared
    // conversation.
    session.reset();
    seenItems.clear();
}

// ---- Answering ----

std::shared_ptr<LanguageModelSession> AskBox::newSession(QList<LanguageModelTool> tools, const QString &instructions) const
{
    // A session can end while it delivers its own signal (a pause that wakes it), so it goes
    // from the event loop, never from inside its own call.
    return std::shared_ptr<LanguageModelSession>(new LanguageModelSession(language, std::move(tools), instructions),
                                                 [](LanguageModelSession *session) { session->deleteLater(); });
}

// Takes its arguments by value, so the coroutine frame owns them across the wait. talking is set
// only while the request is out and is reset on both ways out. No member is touched after the
// wait, so the living() check is left to the caller.
QCoro::Task<QJsonValue> AskBox::respond(std::shared_ptr<LanguageModelSession> session, QString prompt, GenerationSchema schema,
                                        std::shared_ptr<Running> running)
{
    // Stops an answer cancelled between two requests from starting the next one.
    if (running->cancelled)
        throw GenerationCancelled();
    running->talking = session;
    try {
        const QJsonValue value = co_await session->respond(prompt, schema);
        running->talking.reset();
        co_return value;
    } catch (...) {
        running->talking.reset();
        throw;
    }
}

// fresh marks the second try after a full context window. It skips sorting and goes by the default
// kind of Way, whatever the first try chose.
QCoro::Task<> AskBox::run(QString question, QUuid id, bool fresh, std::shared_ptr<Running> running)
{
    Way way;
    if (!fresh) {
        way = co_await sort(question, running);
        if (!living(this))
            co_return;
    }
    const bool ja = japanese(question);
    switch (way.kind) {
    case Way::Kind::unread: {
        const Answer found = unread(way.app, ja, id);
        answer(id, found.answer, found.items);
        break;
    }
    case Way::Kind::notFound:
        answer(id, ja ? way.name + AskTexts::notFoundEndJa : QStringLiteral("I can't find ") + way.name + AskTexts::notFoundEnd);
        break;
    case Way::Kind::saidBy: {
        const std::optional<Source> only = asked(question, words(question));
        if (const std::optional<Answer> found = saidBy(way.name, ja, only, id))
            answer(id, found->answer, found->items);
        else
            fail(id, AskTexts::couldNot);
        break;
    }
    case Way::Kind::live:
        answer(id, ja ? AskTexts::liveJa : AskTexts::live);
        break;
    case Way::Kind::send:
        answer(id, ja ? AskTexts::sendJa : AskTexts::send);
        break;
    case Way::Kind::add:
        co_await cardRoad(question, id, ja, running);
        break;
    case Way::Kind::mine:
        // The order matters: the day lookup, for questions not in Japanese, then the echo, and the
        // tool session only when both come back empty.
        if (!ja) {
            if (const std::optional<Answer> found = onDay(question, id)) {
                answer(id, found->answer, found->items);
                break;
            }
        }
        if (const std::optional<Answer> found = echoed(question, ja)) {
            answer(id, found->answer, found->items);
            break;
        }
        co_await toolRoad(question, id, fresh, running);
        break;
    case Way::Kind::general:
        if (const std::optional<Answer> found = echoed(question, ja)) {
            answer(id, found->answer, found->items);
            break;
        }
        co_await generalRoad(question, id, fresh, running);
        break;
    }
}

// The model only fills in a form here, with no tools. The user's own words then correct the kind
// and the time before propose() is called.
QCoro::Task<> AskBox::cardRoad(QString question, QUuid id, bool ja, std::shared_ptr<Running> running)
{
    working(id, AskTexts::makingCard);
    QJsonObject generated;
    bool failed = false;
    try {
        generated = (co_await respond(newSession({}, addInstructions()), question, addSchema(), running)).toObject();
    } catch (...) {
        // Only noted here, because the box has to be found alive before fail() may touch it.
        failed = true;
    }
    if (!living(this))
        co_return;
    if (failed) {
        fail(id, ja ? AskTexts::noCardJa : AskTexts::noCard);
        co_return;
    }
    const QString kindText = generated.value(QStringLiteral("kind")).toString();
    // A missing or unknown kind ends up as a reminder.
    AddKind kind = kindText == rawValue(AddKind::event) ? AddKind::event
                 : kindText == rawValue(AddKind::note)  ? AddKind::note
                                                        : AddKind::reminder;
    // The question's wording outranks the model: "Jot down milk" becomes a note even if the model
    // said event. Reminder words are tested first, so a question with both リマインド and メモ is a
    // reminder.
    const QString lowered = AskText::lower(question);
    if (lowered.startsWith(QLatin1String("remind")) || question.contains(QStringLiteral("リマインド")) ||
        question.contains(QStringLiteral("リマインダー")) || question.contains(QStringLiteral("思い出させ")))
        kind = AddKind::reminder;
    else if (lowered.startsWith(QLatin1String("jot")) || question.contains(QStringLiteral("メモ")))
        kind = AddKind::note;
    const Turn *before = turn(id);
    // Counted before propose(), to tell afterwards whether a card was added. Going from 0 to 1
    // gives the ready text; staying at 0 shows the reply from propose() instead.
    const qsizetype counted = before ? before->cards.size() : 0;
    // A time the user did not say never reaches the card.
    const QString when = heard(question) ? generated.value(QStringLiteral("when")).toString() : QString();
    // Keeps a key the model left out apart from one it gave as an empty string.
    const auto optionalText = [&](const QString &key) -> std::optional<QString> {
        if (!generated.contains(key))
            return std::nullopt;
        return generated.value(key).toString();
    };
    const QString reply = propose(id, kind, generated.value(QStringLiteral("title")).toString(), when, optionalText(QStringLiteral("end")),
                                  kind == AddKind::note ? optionalText(QStringLiteral("text")) : std::nullopt);
    // Looked up afresh, since propose() may have changed the list that the earlier pointer leads
    // into.
    if (const Turn *after = turn(id))
        answer(id, after->cards.size() > counted ? (ja ? AskTexts::cardReadyJa : AskTexts::cardReady) : reply);
}

QCoro::Task<> AskBox::toolRoad(QString question, QUuid id, bool fresh, std::shared_ptr<Running> running)
{
    const QString text = prompt(question);
    const std::optional<QString> spokenIn = LanguageRecognizer::dominant(question);
    // A session is reused only in the same language and with fewer than 15 seen items. ownTurns is
    // 1 for the first question and is tested before it is raised, so questions two to four pass
    // with 1, 2 and 3, and the fifth finds 4 and starts a new session.
    if (!(session && spokenIn == lastLanguage && ownTurns <= 3 && seenItems.size() < 15)) {
        session.reset();
        seenItems.clear();
    }
    lastLanguage = spokenIn;
    if (session) {
        ++ownTurns;
    } else {
        auto serving = std::make_shared<QUuid>();
        session = std::make_shared<ToolSession>(ToolSession{newSession(tools(serving), instructions()), serving});
        ownTurns = 1;
    }
    // A share of its own, because clear() or a full context window can reset the member during the
    // wait below.
    const std::shared_ptr<ToolSession> answering = session;
    // The session serves one request at a time: while it serves another turn, this request is
    // refused and the other keeps its turn.
    if (!answering->session->isResponding())
        *answering->serving = id;
    const bool ended = co_await stream(answering->session, text, question, id, fresh, running);
    // Runs only after a response that reached its end; a cancelled, failed or restarted one gives
    // false.
    if (living(this) && ended)
        endStep(question, id);
}

QCoro::Task<> AskBox::generalRoad(QString question, QUuid id, bool fresh, std::shared_ptr<Running> running)
{
    // Each general question gets a new session without tools and with the current date in its
    // instructions. The tool session is left as it was.
    const QString instructions = AskTexts::generalStart + spoken(Date::now(), false) + AskTexts::generalEnd;
    co_await stream(newSession({}, instructions), prompt(question), question, id, fresh, running);
}

QCoro::Task<bool> AskBox::stream(std::shared_ptr<LanguageModelSession> talking, QString prompt, QString question, QUuid id,
                                 bool fresh, std::shared_ptr<Running> running)
{
    // The outcome is recorded and dealt with after the handlers, because a coroutine may not use
    // co_await inside a catch block and the retry needs it.
    bool cancelled = false;
    std::optional<GenerationError::Kind> error;
    bool otherError = false;
    try {
        if (running->cancelled)
            throw GenerationCancelled();
        running->talking = talking;
        co_await talking->streamResponse(prompt, [box = this, id](const QString &snapshot) {
            if (!living(box))
                return;
            box->update(id, [&](Turn &turn) {
                // A snapshot replaces the answer rather than adding to it. An empty one leaves the
                // progress text showing.
                turn.answer = snapshot;
                if (!snapshot.isEmpty())
                    turn.working.reset();
            });
        });
    } catch (const GenerationCancelled &) {
        cancelled = true;
    } catch (const GenerationError &failure) {
        error = failure.kind();
    } catch (...) {
        otherError = true;
    }
    // Done before the living() check, since the record is shared and does not depend on the box.
    running->talking.reset();
    if (!living(this))
        co_return false;
    if (cancelled) {
        update(id, [](Turn &turn) { turn.working.reset(); });
        co_return false;
    }
    if (error == GenerationError::Kind::exceededContextWindowSize) {
        // The second try ends here, so a question too large even for a new session cannot restart
        // forever.
        if (fresh) {
            fail(id, AskTexts::tooMuch);
            co_return false;
        }
        session.reset();
        seenItems.clear();
        // Wipes what the first try wrote and sets working again, so the turn looks newly asked.
        update(id, [](Turn &turn) {
            turn.answer.clear();
            turn.items.clear();
            turn.working = AskTexts::thinking;
        });
        co_await run(question, id, true, running);
        // False, because the inner run() has already done any end step itself.
        co_return false;
    }
    if (error || otherError) {
        fail(id, error ? failureText(*error) : AskTexts::couldNot);
        co_return false;
    }
    // Needed even after a normal end: if no snapshot held text, working would still be set and
    // busy() would stay true.
    update(id, [](Turn &turn) { turn.working.reset(); });
    co_return true;
}

// Finishes a tool answer that brought neither items nor cards. If it says nothing was found,
// likely items are offered; otherwise it takes over the items of the turn before, as a follow-up
// about them would need.
void AskBox::endStep(const QString &question, const QUuid &id)
{
    const Turn *answered = turn(id);
    if (!answered || !answered->items.isEmpty() || !answered->cards.isEmpty())
        return;
    const QString lowered = AskText::lower(answered->answer);
    if (std::any_of(foundNothing.cbegin(), foundNothing.cend(), [&](const QString &phrase) { return lowered.contains(phrase); })) {
        const QList<Item> related = likely(question);
        // With nothing related to offer, the model's own words stand.
        if (related.isEmpty())
            return;
        // The session still holds the reply that is replaced here, so the next question gets a new
        // one.
        session.reset();
        answer(id, japanese(question) ? AskTexts::relatedJa : AskTexts::related, related);
        return;
    }
    const qsizetype at = std::find_if(turns().cbegin(), turns().cend(), [&](const Turn &each) { return each.id == id; }) - turns().cbegin();
    // The first turn has index 0 and nothing before it to take items from.
    if (at > 0) {
        const QList<Item> previous = turns().at(at - 1).items;
        update(id, [&](Turn &turn) { turn.items = previous; });
    }
}

// ---- The desk's lookups shared by routing and answers ----

QString AskBox::failure()
{
    // Rethrows the exception being handled in order to sort it by type. Call it only from within a
    // catch block: with no exception in flight, a bare throw ends the program.
    try {
        throw;
    } catch (const Refusal &refusal) {
        return refusal.text();
    } catch (...) {
        return AskTexts::didntWork;
    }
}

QList<Item> AskBox::guardedSearch(const QString &words) const
{
    // Without a desk there is no guard to filter by, so nothing is returned rather than unfiltered
    // items.
    if (!model.askDesk)
        return {};
    try {
        const AgentGuard guard = model.askDesk->askGate();
        // The guard filters after the search, so fewer items may come back than the index found. A
        // Refusal gives an empty list, while other exceptions go on to the caller.
        return guard.filter(model.index().searchWithGuests(words, 300));
    } catch (const Refusal &) {
        return {};
    }
}

bool AskBox::known(const QString &name) const
{
    if (!model.askDesk)
        return false;
    try {
        return model.askDesk->askPerson(name).has_value();
    } catch (...) {
        // Unlike guardedSearch(), takes any exception as a no, so a failed lookup reads the same
        // as an unknown name.
        return false;
    }
}

bool AskBox::hasMessages(const QString &name) const
{
    // Goes through the guarded search, so a refusal or a missing desk also gives false.
    const QList<Item> found = guardedSearch(name);
    return std::any_of(found.cbegin(), found.cend(), [](const Item &item) { return item.source == Source::messages; });
}

#include "moc_AskBox.cpp"
