/*
 * Offers the intents as D-Bus methods, with one road for all of them. Each slot copies its
 * arguments into a piece of work and gives it to answer(), which holds back the reply, checks the
 * caller's uid, runs the work on the task queue and sends its result or its error. The coroutines
 * in the unnamed namespace are that work: they check the parameters, run an intent and pack the
 * outcome as reply arguments. Errors travel as exceptions up to answer(), which alone turns them
 * into D-Bus error names.
 */
#include "Intents/IntentBus.h"

#include "Agent/Agent.h"
#include "AgentServer/DeskTexts.h"
#include "Intents/AddEventIntent.h"
#include "Intents/AddNoteIntent.h"
#include "Intents/AddReminderIntent.h"
#include "Intents/AgendaIntent.h"
#include "Intents/IntentDesk.h"
#include "Intents/IntentTexts.h"
#include "Intents/OpenItemIntent.h"
#include "Intents/QuilloryItemQuery.h"
#include "Intents/SearchIntent.h"
#include "MainTask.h"
#include "Model/Refusal.h"
#include "TextError.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <qcoro/qcorosignal.h>

#include <unistd.h>

// The field order is the wire format, the structure (sss); the reading operator below must take
// the fields in the same order, since three strings swapped would still match the signature.
QDBusArgument &operator<<(QDBusArgument &argument, const QuilloryItem &item)
{
    argument.beginStructure();
    argument << item.id << item.title << item.app;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, QuilloryItem &item)
{
    argument.beginStructure();
    argument >> item.id >> item.title >> item.app;
    argument.endStructure();
    return argument;
}

namespace {

// The bus answers at once; one that has not in this time cannot vouch for the caller.
constexpr int askTimeout = 5000;

// A parameter the caller must give again: missing, or not in a form that can be read.
class BadArgument : public TextError {
public:
    using TextError::TextError;
};

// Blanks alone count as missing, but a value that passes goes on untrimmed.
QString required(const QString &value, const QString &prompt)
{
    if (value.trimmed().isEmpty())
        throw BadArgument(prompt);
    return value;
}

// Only "" counts as left out; a text of blanks is passed on as given.
std::optional<QString> optional(const QString &value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// Whether a date can be read is the same in every zone; what it means is not, so it is read
// for good only once the model, and with it the display zone, is there.
void readable(const QString &text, const QString &problem)
{
    if (!Agent::parseDate(text, IntentDesk::zone()))
        throw BadArgument(problem);
}

// Dereferences without a check, so the text must have passed readable() first.
Date dateOf(const QString &text)
{
    return Agent::parseDate(text, IntentDesk::zone())->date;
}

// Waits until the model runs and drops the desk pointer, since the add intents find the desk for
// themselves. The refusal of a wait that ran out passes through to the caller.
QCoro::Task<> modelReady()
{
    QCoro::Task<AgentDesk *> finding = IntentDesk::desk();
    co_await finding;
}

// The uid the bus knows the sender by; none when it cannot say.
QCoro::Task<std::optional<uint>> callerUid(QDBusConnection bus, QString sender)
{
    if (sender.isEmpty())
        co_return std::nullopt;
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixUser"));
    ask << sender;
    QDBusPendingCallWatcher watcher(bus.asyncCall(ask, askTimeout));
    // A call that has already ended, for instance because the bus is gone, is not waited for: its
    // finished signal may be past, and the wait could then hang.
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<uint> reply = watcher;
    // An error reply, a timeout and a reply of another type all end here as no uid, which answer()
    // treats as a denial.
    if (!reply.isValid())
        co_return std::nullopt;
    co_return reply.value();
}

// For methods that return a string: a missing dialog becomes "", because the reply must still
// carry its one argument.
QCoro::Task<QVariantList> dialogOf(QCoro::Task<IntentResult> running)
{
    const IntentResult result = co_await running;
    co_return QVariantList{result.dialog.value_or(QString())};
}

QCoro::Task<QVariantList> agenda(QString day)
{
    // Only "" falls back to today; a text that is no raw value is an error, so a mistyped day is
    // not answered with the wrong one.
    const std::optional<AgendaDay> chosen = day.isEmpty() ? AgendaDay::today : AgendaDays::fromRaw(day);
    if (!chosen)
        throw BadArgument(IntentTexts::badDay);
    QCoro::Task<IntentResult> running = AgendaIntent{*chosen}.perform();
    const IntentResult result = co_await running;
    co_return QVariantList{result.value.value_or(QString())};
}

QCoro::Task<QVariantList> search(QString query, std::function<void()> showMain)
{
    QCoro::Task<IntentResult> running = SearchIntent{required(query, IntentTexts::whatToFind)}.perform();
    co_await running;
    // Only a search that went through brings the window up: never one made while hidden.
    if (showMain)
        showMain();
    co_return QVariantList{};
}

QCoro::Task<QVariantList> openItem(QString id)
{
    // Only the id is filled in, as OpenItemIntent passes nothing else on to the desk.
    QCoro::Task<IntentResult> running = OpenItemIntent{QuilloryItem{required(id, IntentTexts::whichItem), {}, {}}}.perform();
    co_await running;
    co_return QVariantList{};
}

QCoro::Task<QVariantList> addReminder(QString title, QString due, QString notes)
{
    // The parameters are checked before the wait, so a bad call fails at once instead of after the
    // seconds the model may take to start.
    AddReminderIntent intent{required(title, IntentTexts::whatReminder), std::nullopt, optional(notes)};
    if (!due.isEmpty())
        readable(due, DeskTexts::badDue);
    // The due text is read only after this wait because zone() may change with it. Say the machine
    // is in Berlin and the display zone is New York: 09:00 read too early would be 09:00 in
    // Berlin, which IntentDesk::text would later write as 03:00.
    QCoro::Task<> waiting = modelReady();
    co_await waiting;
    if (!due.isEmpty())
        intent.due = dateOf(due);
    QCoro::Task<QVariantList> adding = dialogOf(intent.perform());
    co_return co_await adding;
}

QCoro::Task<QVariantList> addEvent(QString title, QString start, QString end, bool allDay, QString notes)
{
    // The empty Date only holds the place of the start, which is set once the model is there.
    AddEventIntent intent{required(title, IntentTexts::whatEvent), Date{}, std::nullopt, allDay, optional(notes)};
    // A missing start gets the question for it, an unreadable one the text about its form;
    // required() has to run first to tell them apart.
    readable(required(start, IntentTexts::whenStart), DeskTexts::badStart);
    if (!end.isEmpty())
        readable(end, DeskTexts::badEnd);
    QCoro::Task<> waiting = modelReady();
    co_await waiting;
    intent.start = dateOf(start);
    if (!end.isEmpty())
        intent.end = dateOf(end);
    QCoro::Task<QVariantList> adding = dialogOf(intent.perform());
    co_return co_await adding;
}

QCoro::Task<QVariantList> addNote(QString title, QString body)
{
    QCoro::Task<QVariantList> adding = dialogOf(AddNoteIntent{required(title, IntentTexts::whatNote), optional(body)}.perform());
    co_return co_await adding;
}

// The list goes out as one array argument, so finding nothing still gives a reply with one empty
// array rather than none.
QCoro::Task<QVariantList> itemsOf(QCoro::Task<QList<QuilloryItem>> finding)
{
    const QList<QuilloryItem> items = co_await finding;
    co_return QVariantList{QVariant::fromValue(items)};
}

} // namespace

IntentBus::IntentBus(const QDBusConnection &bus, std::function<void()> showMain, QObject *parent)
    : QObject(parent), bus(bus), showMain(std::move(showMain))
{
    // QtDBus can only marshal these types in slot signatures once they are registered, so this
    // comes before the object is exported.
    qDBusRegisterMetaType<QuilloryItem>();
    qDBusRegisterMetaType<QList<QuilloryItem>>();
    // Stays false without a connection or when the path is already taken; exported() tells the
    // owner.
    if (this->bus.isConnected())
        registered = this->bus.registerObject(QString::fromLatin1(path), this, QDBusConnection::ExportAllSlots);
}

IntentBus::~IntentBus()
{
    // Guarded so that an object someone else registered at this path is not removed.
    if (registered)
        bus.unregisterObject(QString::fromLatin1(path));
}

// Must be called from within a slot that the bus is delivering, as it uses the call's
// QDBusContext. The slot returns right away, and the empty value it returns is not sent, because
// the reply is delayed.
void IntentBus::answer(Work work)
{
    setDelayedReply(true);
    // Copied now: message() is valid only during the delivery, while the work ends later.
    const QDBusMessage request = message();
    calls.start([this, request, work = std::move(work)]() -> MainTask {
        const std::optional<uint> uid = co_await callerUid(bus, request.service());
        // An unknown uid is refused like a foreign one, and work() has not been called yet, so a
        // denied call has no effect.
        if (!uid || *uid != ::getuid()) {
            bus.send(request.createErrorReply(QDBusError::AccessDenied, IntentTexts::notYours));
            co_return;
        }
        // The handlers only fill in the reply, and one send below serves success and failure, so a
        // call whose work ends gets exactly one answer.
        QDBusMessage reply;
        try {
            // An empty list makes a reply without arguments, which is what the void methods Search
            // and OpenItem return.
            reply = request.createReply(co_await work());
        } catch (const BadArgument &bad) {
            reply = request.createErrorReply(QDBusError::InvalidArgs, bad.message());
        } catch (const Refusal &refusal) {
            // Stands before the handler for std::exception, as the first handler that matches wins
            // and a refusal needs its own error name.
            reply = request.createErrorReply(QString::fromLatin1(refused), refusal.text());
        } catch (const std::exception &error) {
            reply = request.createErrorReply(QDBusError::Failed, QString::fromUtf8(error.what()));
        }
        bus.send(reply);
    });
}

QString IntentBus::GetMyDay(const QString &day)
{
    answer([day] { return agenda(day); });
    return {};
}

void IntentBus::Search(const QString &query)
{
    // showMain is copied into the work, so the search does not reach back into this object for it.
    answer([query, show = showMain] { return search(query, show); });
}

void IntentBus::OpenItem(const QString &id)
{
    answer([id] { return openItem(id); });
}

QString IntentBus::AddReminder(const QString &title, const QString &due, const QString &notes)
{
    answer([title, due, notes] { return addReminder(title, due, notes); });
    return {};
}

QString IntentBus::AddEvent(const QString &title, const QString &start, const QString &end, bool allDay, const QString &notes)
{
    answer([title, start, end, allDay, notes] { return addEvent(title, start, end, allDay, notes); });
    return {};
}

QString IntentBus::AddNote(const QString &title, const QString &body)
{
    answer([title, body] { return addNote(title, body); });
    return {};
}

QList<QuilloryItem> IntentBus::FindItems(const QString &text)
{
    answer([text] { return itemsOf(QuilloryItemQuery::entitiesMatching(text)); });
    return {};
}

QList<QuilloryItem> IntentBus::ItemsForIds(const QStringList &ids)
{
    answer([ids] { return itemsOf(QuilloryItemQuery::entities(ids)); });
    return {};
}

#include "moc_IntentBus.cpp"
