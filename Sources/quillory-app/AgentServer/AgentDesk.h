#pragma once

#include "Agent/Agent.h"
#include "Agent/AgentAction.h"
#include "Agent/AgentGuard.h"
#include "Agent/Reach.h"
#include "Agent/WriteBudget.h"
#include "AgentServer/AgentRequest.h"
#include "Date.h"
#include "EventStore.h"
#include "Index/AgentLogWriter.h"
#include "Index/Project.h"
#include "Model/Ask/AskDesk.h"
#include "Model/Item.h"
#include "Model/Observed.h"
#include "Model/Source.h"
#include "Plans/Plan.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

class AgentSocket;
class AppModel;

// The one guarded door through which agents reach the user's data: the agent switches, the
// reach agents have in each app, the hourly write budget and its pause, the recent action log,
// the agents connected now and one note about the agent connection. It owns the agent socket
// while agent connect is on and answers every request line the socket receives: it reads the
// request, applies the gates in a fixed order, runs the tool by name and writes the reply.
//
// The model owns the desk; everything here runs on the main thread.
class AgentDesk : public QObject, public AskDesk {
    Q_OBJECT
public:
    using ReachMap = QHash<QString, QString>;
    using Log = QList<AgentAction>;

    // How many actions the desk keeps in memory; the index keeps more.
    static constexpr int logShown = 50;
    // Longest body get_item sends, in characters as the user sees them.
    static constexpr int fullText = 20000;

    explicit AgentDesk(AppModel &model);
    ~AgentDesk() override;
    // The desk of the model, as the model owns it: the model knows the desk by name only, so
    // the desk's deletion comes with it.
    static std::unique_ptr<AgentDesk, void (*)(AgentDesk *)> make(AppModel &model);

    // ---- Switches ----
    // Reach in one app: what the user saved, a saved "write" counting as read outside the apps
    // agents may ever add to; read when nothing is saved.
    Reach reach(Source app) const;
    // Changes one app's entry (observers hear of it every time) and stores the whole map.
    void setReach(Reach reach, Source app);
    // Empties the write budget and lifts the pause.
    void resume();
    const WriteBudget &budget() const { return writeBudget; }
    // The socket server while it listens; null otherwise.
    AgentSocket *socket() const { return server.get(); }

    // ---- Answering ----
    // The reply line to a request: {"error":…,"text":…} as QJsonDocument writes it compact,
    // written straight from the text.
    static QByteArray reply(const QString &text, bool error);
    // One request line in, one reply line out; never fails.
    QCoro::Task<QByteArray> answer(QByteArray line);
    // The same for a request already read.
    QCoro::Task<QByteArray> answer(AgentRequest request);
    // What agents may see and change now.
    AgentGuard guardNow() const;
    // Runs one tool by its exact name; fails with a Refusal or the handler's error.
    QCoro::Task<QString> run(QString tool, QJsonObject args, QString agent);
    // The one writer of the action log: the index keeps it (see AgentLogWriter for when it
    // reaches the file), the desk shows the newest. A line with an undo token that cannot be
    // written throws the index's error and is not shown; any other line never fails.
    void record(const QString &agent, const QString &tool, const QString &line, const QString &undo = QString());

    // ---- Read tools ----
    QString status(const AgentGuard &guard, const QString &agent);
    QString search(const AgentGuard &guard, const QJsonObject &args, const QString &agent);
    QString getItem(const AgentGuard &guard, const QJsonObject &args, const QString &agent);
    QString recent(const AgentGuard &guard, const QJsonObject &args, const QString &agent);
    QString agenda(const AgentGuard &guard, const QJsonObject &args, const QString &agent);
    QString person(const AgentGuard &guard, const QJsonObject &args, const QString &agent);
    QString listProjects(const AgentGuard &guard, const QString &agent);
    QString getProject(const AgentGuard &guard, const QJsonObject &args, const QString &agent);

    // ---- Item wording and the pieces the tools share ----
    // An item in a list.
    QJsonObject summary(const Item &item) const;
    // The same with its times in the given zone, for lists, which take the display zone once.
    static QJsonObject summary(const Item &item, const QTimeZone &zone);
    // An item read on its own: the summary with its link, people, handles and text.
    QJsonObject full(const Item &item, const AgentGuard &guard) const;
    // "yyyy-MM-dd" in the display zone.
    QString dayText(Date date) const;
    static QString dayText(Date date, const QTimeZone &zone);
    // An internet date-time in the display zone, whole seconds, "Z" at offset zero.
    QString dateTime(Date date) const;
    // The same in the given zone, for callers that have the display zone already.
    static QString dateTime(Date date, const QTimeZone &zone);
    // Throws the refusal that says why agents may not read the app, if they may not.
    void readable(Source app, const AgentGuard &guard) const;
    // The app an argument names, by its source key in any case.
    static Source app(const QJsonObject &args, const QString &key);
    // The "limit" argument when it is a whole number, else 20; kept within 1 to 50.
    static int limit(const QJsonObject &args);
    // A reply text: compact, keys sorted, "/" not escaped.
    static QString json(const QJsonObject &object);
    // The project an agent may see; a missing or private one is refused.
    Project visibleProject(const AgentGuard &guard, const QString &id) const;
    // By modified, else start, else due date, latest first; undated last; ties keep their order.
    static QList<Item> newestFirst(QList<Item> items);
    // Titles equal to the name (ignoring case) first, then the rest, each group by title.
    static QList<Item> nameMatchOrder(QList<Item> items, const QString &name);

    // ---- Write tools ----
    // The one guarded write path of the four write tools.
    QCoro::Task<QString> add(QString tool, AgentGuard guard, QJsonObject args, QString agent, bool counted) override;
    // A text file's name as an agent gave it, made safe to save; may be empty.
    static QString fileName(const QString &raw);
    // Where add_text_file saves, below the user's Library folder.
    static inline const QString textEditFolder = QStringLiteral("Mobile Documents/com~apple~TextEdit/Documents");

    // ---- Project and plan tools ----
    QString createProject(const AgentGuard &guard, const QJsonObject &args, const QString &agent);
    QCoro::Task<QString> addToProject(AgentGuard guard, QJsonObject args, QString agent);
    QCoro::Task<QString> draftPlan(AgentGuard guard, QJsonObject args, QString agent);
    QString listPlans(const QString &agent);
    // Stores the plan without showing it, runs it at once when it is a small job the user lets
    // run, logs it and answers the reply.
    QCoro::Task<QString> draft(Plan plan, QString tool, QString agent);

    // ---- Undo of agent actions ----
    // Takes the action back by its token and marks it undone; a failure goes to the model's
    // problem and leaves the action undoable.
    QCoro::Task<> undo(AgentAction action);
    // Whether the token's kind is an addition to an app (reminder, event, note, file).
    static bool added(const QString &kind);
    // Removes what such an addition put in its app, by its token's kind and rest (`at`: when it
    // was made); answers whether a file changed since was left where it is. Throws on failure.
    QCoro::Task<bool> takeBack(QString kind, QString rest, Date at);

    // ---- App writers: each answers the undo token of what it added ----
    QCoro::Task<QString> addReminder(QString title, std::optional<Agent::ParsedDate> due, QString notes);
    QCoro::Task<QString> addEvent(QString title, Agent::ParsedDate start, std::optional<Agent::ParsedDate> end, QString notes);
    QCoro::Task<QString> addNote(QString title, QString body);
    // The file name chosen (with ".txt") and the token.
    std::pair<QString, QString> addTextFile(const QString &name, const QString &text);
    // Demo runs: the items the writers would have made, which go into the demo index in place
    // of the apps.
    Item demoReminder(const QString &title, const std::optional<Agent::ParsedDate> &due, const QString &notes) const;
    Item demoEvent(const QString &title, const Agent::ParsedDate &start, const std::optional<Agent::ParsedDate> &end,
                   const QString &notes) const;
    static Item demoNote(const QString &title, const QString &body);
    static Item demoTextFile(const QString &name, const QString &text);
    // Stores the demo item and logs its line (the token as undo) in one commit of the index;
    // answers the token. The index's error passes on, leaving neither.
    QString demoAdd(const Item &item, const QString &agent, const QString &tool, const QString &line);
    // A reminder's due date: the day, and with a time also the time in the display zone.
    EventStore::DateComponents dueComponents(const Agent::ParsedDate &due) const;
    // The calendar day the instant has in the display zone, at midnight of the machine's zone.
    Date localMidnight(Date instant) const;
    // The note as Notes takes it: the title in bold, then one block per line of the body.
    static QString noteHTML(const QString &title, const QString &body);

    // ---- Siri and Shortcuts: the intents call these in-process; refusals speak to the user ----
    // A day as Siri tells it: its events, its reminders and the apps agents may not read.
    struct SiriAgenda {
        QList<Item> events;
        QList<Item> reminders;
        QStringList closed;
    };
    // The Siri switch, then quick hide; the guard of this moment when both let the call through.
    AgentGuard siriGate() const;
    // Adds through the write path as an agent would, counted; its reply is dropped.
    QCoro::Task<> siriAdd(QString tool, QJsonObject args);
    SiriAgenda siriAgenda(int offset);
    QList<Item> siriFind(const QString &query, int limit) const;
    // More ids than an agent tool takes are refused as the tools refuse them.
    QList<Item> siriItems(const QStringList &ids) const;
    Item siriOpen(const QString &id);
    // Demo runs only: a tool run by name as the given agent, past the socket's gates.
    QCoro::Task<QString> callForCheck(QString tool, QJsonObject args, QString agent);

    // ---- Ask: the user's own assistant reads every connected app, never what is private ----
    AgentGuard askGate() const override;
    QList<Item> askFind(const QString &words, std::optional<Source> in) const override;
    QList<AskDay> askDays(Date from, int count) const override;
    std::optional<AskPerson> askPerson(const QString &name) const override;
    QList<Item> askLatest(Source app) const override;
    std::optional<Item> askItem(const QString &id) const override;

    // ---- Agent host registration: outcomes land in setupNote, claudeAdded, claudeCodeAdded ----
    // Looks again, off the main thread, which hosts have the bridge.
    void refreshAdded();
    // Adds the bridge to the Claude desktop app's settings file.
    void setUpClaude();
    // Registers the bridge through the claude tool.
    void setUpClaudeCode();
    // Puts the server entry on the pasteboard for any other host.
    void copySetup();
    // The longest one run of the claude tool may take, in seconds.
    double claudeTimeout = 60;

private:
    // The file holds an object whose "mcpServers" object has our server's key.
    static bool hasServer(const QString &path);
    // "mcpServers" holding our server's entry.
    QJsonObject setupJSON() const;

signals:
    QUILLORY_OBSERVED_CUSTOM(bool, on, setOn) = false;
    QUILLORY_OBSERVED(ReachMap, reachSaved, setReachSaved);
    QUILLORY_OBSERVED(Log, log, setLog);
    QUILLORY_OBSERVED(QStringList, live, setLive);
    QUILLORY_OBSERVED(bool, held, setHeld) = false;
    QUILLORY_OBSERVED(std::optional<QString>, setupNote, setSetupNote);
    QUILLORY_OBSERVED(bool, claudeAdded, setClaudeAdded) = false;
    QUILLORY_OBSERVED(bool, claudeCodeAdded, setClaudeCodeAdded) = false;
    QUILLORY_OBSERVED_CUSTOM(bool, siriOn, setSiriOn) = false;

private:
    // The desk's side of quick hide, following the model's: pauses the socket and, when
    // hiding, lets every agent go.
    void quickHide(bool hidden);
    // Opens the socket server unless it is open.
    void startListening();
    // The display zone.
    QTimeZone zone() const;
    // The demo item id of an app: its key, ":demo-agent-" and six hexadecimal digits.
    static QString demoID(Source source);
    // Where an event from `start` to `end` (none: an hour, or the day when all-day) lies: an
    // all-day event from the local midnight of its first day to that of its last.
    std::pair<Date, Date> eventSpan(const Agent::ParsedDate &start, const std::optional<Agent::ParsedDate> &end) const;
    // The two halves of record: the action committed or held, then shown in the desk's log.
    static AgentAction action(const QString &agent, const QString &tool, const QString &line, const QString &undo);
    void show(const AgentAction &action);

    AppModel &model;
    WriteBudget writeBudget{Agent::writesPerHour};
    std::unique_ptr<AgentSocket> server;
    AgentLogWriter logWriter;
    // The app part of the status reply ("apps", "notConnected"), with what it was made from:
    // written out once, without its closing brace, as it is the bulk of every status reply.
    struct StatusApps {
        QSet<Source> enabled;
        ReachMap reach;
        QHash<Source, int> counts;
        QByteArray head;
    };
    std::optional<StatusApps> statusApps;
    // The clock part of the status reply (",\"now\":…,\"timeZone\":…}"), written in whole
    // seconds: calls within one second in one zone share it.
    struct StatusClock {
        qint64 second = 0;
        QTimeZone zone;
        QByteArray tail;
    };
    std::optional<StatusClock> statusClock;
    // The last guard snapshot with the reach map it was made from: made again only when that
    // map, the connected apps or the private marks changed.
    struct GuardMade {
        ReachMap reach;
        AgentGuard guard;
    };
    mutable std::optional<GuardMade> guardMade;
};
