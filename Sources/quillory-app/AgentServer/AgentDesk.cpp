// The agent desk's state, its switches and the road of one request: read, gated, run by name,
// answered.
#include "AgentServer/AgentDesk.h"

#include "AgentServer/AgentSocket.h"
#include "AgentServer/BridgePeer.h"
#include "AgentServer/DeskTexts.h"
#include "Clock.h"
#include "Connectors/ReadError.h"
#include "Defaults.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/DisplayTime.h"
#include "Model/ModelChanges.h"
#include "Model/PrivacyGate.h"
#include "Model/Refusal.h"
#include "Model/SourceStatus.h"
#include "Model/UserText.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QUuid>
#include <QVariantMap>

#include <array>
#include <cstring>

namespace {

const QString agentOnKey = QStringLiteral("agent.on");
const QString siriOnKey = QStringLiteral("siri.on");
const QString reachKey = QStringLiteral("agent.reach");

// The sentence an agent gets for a failure that is no refusal.
QString described(const std::exception &error)
{
    // A read failure's own sentence is the script's error output, not meant for agents.
    if (const auto *read = dynamic_cast<const ReadError *>(&error))
        return read->localizedDescription();
    return userText(error);
}

// One call as the dispatch hands it to a handler.
struct Call {
    QString tool;
    AgentGuard guard;
    QJsonObject args;
    QString agent;
};

using Handler = QCoro::Task<QString> (*)(AgentDesk &desk, Call call);

struct Route {
    QLatin1String name;
    Handler handler;
};

QCoro::Task<QString> addCounted(AgentDesk &desk, Call call)
{
    return desk.add(call.tool, call.guard, call.args, call.agent, true);
}

// Every tool the desk serves, by its exact name, in the order names are compared.
const QList<Route> &routes()
{
    static const QList<Route> table{
        {QLatin1String("status"), [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { co_return desk.status(call.guard, call.agent); }},
        {QLatin1String("search"),
         [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { co_return desk.search(call.guard, call.args, call.agent); }},
        {QLatin1String("get_item"),
         [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { co_return desk.getItem(call.guard, call.args, call.agent); }},
        {QLatin1String("recent"),
         [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { co_return desk.recent(call.guard, call.args, call.agent); }},
        {QLatin1String("agenda"),
         [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { co_return desk.agenda(call.guard, call.args, call.agent); }},
        {QLatin1String("person"),
         [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { co_return desk.person(call.guard, call.args, call.agent); }},
        {QLatin1String("add_reminder"), addCounted},
        {QLatin1String("add_event"), addCounted},
        {QLatin1String("add_note"), addCounted},
        {QLatin1String("add_text_file"), addCounted},
        {QLatin1String("create_project"),
         [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { co_return desk.createProject(call.guard, call.args, call.agent); }},
        {QLatin1String("add_to_project"),
         [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { return desk.addToProject(call.guard, call.args, call.agent); }},
        {QLatin1String("draft_plan"),
         [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { return desk.draftPlan(call.guard, call.args, call.agent); }},
        {QLatin1String("list_plans"),
         [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { co_return desk.listPlans(call.agent); }},
        {QLatin1String("list_projects"),
         [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { co_return desk.listProjects(call.guard, call.agent); }},
        {QLatin1String("get_project"),
         [](AgentDesk &desk, Call call) -> QCoro::Task<QString> { co_return desk.getProject(call.guard, call.args, call.agent); }},
    };
    return table;
}

} // namespace

AgentDesk::AgentDesk(AppModel &model) : model(model), logWriter(model.index())
{
    if (model.demo()) {
        onValue = true;
        siriOnValue = true;
        for (Source app : Agent::writable())
            reachSavedValue.insert(rawValue(app), rawValue(Reach::write));
    } else {
        Defaults &defaults = model.defaults();
        onValue = defaults.boolean(agentOnKey).value_or(false);
        siriOnValue = defaults.boolean(siriOnKey).value_or(false);
        reachSavedValue = defaults.textDictionary(reachKey).value_or(ReachMap());
    }
    logValue = model.index().agentLog(logShown);
    if (onValue)
        startListening();
    refreshAdded();
    connect(&model, &AppModel::hiddenChanged, this, [this] { quickHide(this->model.hidden()); });
}

AgentDesk::~AgentDesk() = default;

std::unique_ptr<AgentDesk, void (*)(AgentDesk *)> AgentDesk::make(AppModel &model)
{
    auto *desk = new AgentDesk(model);
    model.askDesk = desk;
    return {desk, [](AgentDesk *desk) { delete desk; }};
}

// ---- Switches ----

void AgentDesk::setOn(const bool &value)
{
    assignObserved(*this, onValue, value, &AgentDesk::onChanged);
    if (!model.demo())
        model.defaults().set(agentOnKey, value);
    if (value) {
        startListening();
        return;
    }
    if (server) {
        server->stop();
        server.reset();
    }
    setLive({});
}

void AgentDesk::setSiriOn(const bool &value)
{
    assignObserved(*this, siriOnValue, value, &AgentDesk::siriOnChanged);
    if (!model.demo())
        model.defaults().set(siriOnKey, value);
}

Reach AgentDesk::reach(Source app) const
{
    const QString saved = reachSaved().value(rawValue(app));
    if (saved == rawValue(Reach::off))
        return Reach::off;
    if (saved == rawValue(Reach::write) && Agent::writable().contains(app))
        return Reach::write;
    return Reach::read;
}

void AgentDesk::setReach(Reach reach, Source app)
{
    reachSavedValue.insert(rawValue(app), rawValue(reach));
    emit reachSavedChanged();
    if (model.demo())
        return;
    QVariantMap stored;
    for (auto it = reachSavedValue.cbegin(); it != reachSavedValue.cend(); ++it)
        stored.insert(it.key(), it.value());
    model.defaults().set(reachKey, stored);
}

void AgentDesk::resume()
{
    writeBudget.reset();
    setHeld(false);
}

void AgentDesk::quickHide(bool hidden)
{
    if (server) {
        server->setPaused(hidden);
        if (hidden)
            server->dropAll();
    }
    if (hidden)
        setLive({});
}

void AgentDesk::startListening()
{
    if (server)
        return;
    // The socket lives no longer than the desk and forgets both functions when it goes, so
    // neither outlives the desk.
    auto made = std::make_unique<AgentSocket>(
        Agent::socketPath(model.demo()),
        [this](const AgentRequest &request, AgentSocket::Reply send) {
            // Begun at once: a tool with nothing to wait for is answered before the event loop
            // turns again; one that waits is carried on by the model's tasks.
            auto answering = std::make_shared<QCoro::Task<QByteArray>>(answer(request));
            if (answering->isReady()) {
                send(answering->operator co_await().await_resume());
                return;
            }
            model.tasks().start([answering, send]() -> MainTask { send(co_await std::move(*answering)); });
        },
        [this](const QStringList &names) { QMetaObject::invokeMethod(this, [this, names] { setLive(names); }, Qt::QueuedConnection); },
        BridgePeer::check());
    if (!made->start()) {
        setSetupNote(DeskTexts::noSocket);
        return;
    }
    server = std::move(made);
    server->setPaused(model.hidden());
    if (model.hidden())
        server->dropAll();
}

// ---- Answering ----

QByteArray AgentDesk::reply(const QString &text, bool error)
{
    // The bytes Qt's compact writer gives for the object: keys sorted, "/" left alone, the
    // short escapes, other controls as "\u00xx", UTF-8 for the rest but a lone surrogate as its
    // escape. Each UTF-16 unit takes at most six bytes.
    static const char hex[] = "0123456789abcdef";
    const QByteArrayView opening = error ? QByteArrayView(R"({"error":true,"text":")") : QByteArrayView(R"({"error":false,"text":")");
    QByteArray out(opening.size() + text.size() * 6 + 2, Qt::Uninitialized);
    char *cursor = out.data();
    std::memcpy(cursor, opening.data(), size_t(opening.size()));
    cursor += opening.size();
    const auto escape = [&](char16_t unit) {
        *cursor++ = '\\';
        *cursor++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4)
            *cursor++ = hex[(unit >> shift) & 0xf];
    };
    const char16_t *at = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = at + text.size();
    while (at != end) {
        const char16_t unit = *at++;
        if (unit < 0x80) {
            if (unit >= 0x20 && unit != '"' && unit != '\\') {
                *cursor++ = char(unit);
                continue;
            }
            switch (unit) {
            case '"': *cursor++ = '\\'; *cursor++ = '"'; break;
            case '\\': *cursor++ = '\\'; *cursor++ = '\\'; break;
            case '\b': *cursor++ = '\\'; *cursor++ = 'b'; break;
            case '\f': *cursor++ = '\\'; *cursor++ = 'f'; break;
            case '\n': *cursor++ = '\\'; *cursor++ = 'n'; break;
            case '\r': *cursor++ = '\\'; *cursor++ = 'r'; break;
            case '\t': *cursor++ = '\\'; *cursor++ = 't'; break;
            default: escape(unit); break;
            }
        } else if (unit < 0x800) {
            *cursor++ = char(0xc0 | (unit >> 6));
            *cursor++ = char(0x80 | (unit & 0x3f));
        } else if (!QChar::isSurrogate(unit)) {
            *cursor++ = char(0xe0 | (unit >> 12));
            *cursor++ = char(0x80 | ((unit >> 6) & 0x3f));
            *cursor++ = char(0x80 | (unit & 0x3f));
        } else if (QChar::isHighSurrogate(unit) && at != end && QChar::isLowSurrogate(*at)) {
            const char32_t code = QChar::surrogateToUcs4(unit, *at++);
            *cursor++ = char(0xf0 | (code >> 18));
            *cursor++ = char(0x80 | ((code >> 12) & 0x3f));
            *cursor++ = char(0x80 | ((code >> 6) & 0x3f));
            *cursor++ = char(0x80 | (code & 0x3f));
        } else {
            escape(unit);
        }
    }
    *cursor++ = '"';
    *cursor++ = '}';
    out.truncate(cursor - out.constData());
    return out;
}

QCoro::Task<QByteArray> AgentDesk::answer(QByteArray line)
{
    return answer(AgentRequest::read(std::move(line)));
}

QCoro::Task<QByteArray> AgentDesk::answer(AgentRequest request)
{
    // What the call changes is drawn a frame on: an agent's calls come one right after another,
    // and the next is answered before the pages draw the last.
    model.changes().hold();
    if (!request.tool)
        co_return reply(DeskTexts::unreadable, true);
    const QString tool = *request.tool;
    const QJsonObject args = request.args;
    // Named as the socket's list of live agents names them.
    const QString agent = Agent::outsideName(request.agent);

    if (!on())
        co_return reply(DeskTexts::off, true);
    if (model.hidden())
        co_return reply(DeskTexts::unavailable, true);

    const QPointer<AgentDesk> self(this);
    QString text;
    std::optional<QString> failure;
    try {
        QCoro::Task<QString> running = run(tool, args, agent);
        text = co_await running;
    } catch (const Refusal &refusal) {
        failure = refusal.text();
    } catch (const std::exception &error) {
        failure = DeskTexts::didNotWork(described(error));
    }
    if (!self)
        co_return reply(DeskTexts::unavailable, true);
    co_return failure ? reply(*failure, true) : reply(text, false);
}

AgentGuard AgentDesk::guardNow() const
{
    const QSet<Source> &enabled = model.sources().enabled();
    const QSet<QString> &privateIDs = model.privacy().privateIDs();
    const QSet<QString> &privateHandles = model.privacy().privateHandles();
    // Agents ask often and all of this changes rarely; containers that still share their data
    // compare equal at once.
    if (!guardMade || guardMade->reach != reachSaved() || guardMade->guard.enabled != enabled ||
        guardMade->guard.privateIDs != privateIDs || guardMade->guard.privateHandles() != privateHandles) {
        QHash<Source, Reach> reaches;
        for (Source app : SourceInfo::allCases())
            reaches.insert(app, reach(app));
        guardMade = GuardMade{reachSaved(), AgentGuard(reaches, enabled, privateIDs, privateHandles)};
    }
    return guardMade->guard;
}

QCoro::Task<QString> AgentDesk::run(QString tool, QJsonObject args, QString agent)
{
    Call call{tool, guardNow(), std::move(args), std::move(agent)};
    for (const Route &route : routes()) {
        if (route.name == tool) {
            QCoro::Task<QString> handling = route.handler(*this, std::move(call));
            co_return co_await handling;
        }
    }
    throw Refusal(DeskTexts::noTool(tool));
}

AgentAction AgentDesk::action(const QString &agent, const QString &tool, const QString &line, const QString &undo)
{
    // A random (version 4) UUID from the process's securely seeded generator: every call logs a
    // line, and QUuid::createUuid asks the kernel for its bytes each time.
    std::array<quint32, 4> random;
    QRandomGenerator::global()->fillRange(random.data(), random.size());
    std::array<char, 16> bytes;
    std::memcpy(bytes.data(), random.data(), bytes.size());
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    const QUuid id = QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return AgentAction{QString::fromLatin1(id.toByteArray(QUuid::WithoutBraces).toUpper()), Clock::current().now(), agent, tool,
                       line, undo, false};
}

void AgentDesk::record(const QString &agent, const QString &tool, const QString &line, const QString &undo)
{
    const AgentAction made = action(agent, tool, line, undo);
    logWriter.write(made);
    show(made);
}

void AgentDesk::show(const AgentAction &action)
{
    // A new action always changes the log: it goes in in place, with no copy of the log made
    // to compare with.
    logValue.prepend(action);
    if (logValue.size() > logShown)
        logValue.resize(logShown);
    emit logChanged();
}

QTimeZone AgentDesk::zone() const
{
    return model.time().zone();
}

#include "moc_AgentDesk.cpp"
