// The four app writers behind the agents' write tools: a reminder and an event through the
// shared event store, a note through Notes' script, a text file in TextEdit's folder; and, for a
// demo run, the item of the demo index that stands in for each.
#include "AgentServer/AgentDesk.h"

#include "AgentServer/DeskTexts.h"
#include "AgentServer/SavedFile.h"
#include "Clock.h"
#include "Connectors/Automation.h"
#include "Connectors/DiskAccess.h"
#include "Connectors/NotesAdd.h"
#include "FileWrite.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/Refusal.h"
#include "Model/SourceStatus.h"
#include "TextError.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstring>

namespace {

// Prefix of the paths demoTextFile makes up. It ends in a slash because the file name is appended
// to it directly.
const QString demoTextEdit = QStringLiteral("/demo/TextEdit/");

// The ampersand has to go first: replaced last, it would turn the "&lt;" just made from "<" into
// "&amp;lt;". Quotes are left alone, so the result fits between tags but not inside an attribute
// value.
QString escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

} // namespace

QString AgentDesk::demoID(Source source)
{
    // The tail is the first six hex digits of a new random UUID. Without WithoutBraces the first
    // of the six characters would be "{".
    return rawValue(source) + QStringLiteral(":demo-agent-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toUpper();
}

// Builds one div per line, the title in bold first. An empty line gets a br, since an empty div
// would take up no height: the body "a", blank, "b" becomes three divs with the br in the middle.
// An empty body still splits into one empty line, so the title is then followed by one blank div.
QString AgentDesk::noteHTML(const QString &title, const QString &body)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\n|\\r|\\x{0B}|\\x{0C}|\\x{85}|\\x{2028}|\\x{2029}"));
    QString html = QStringLiteral("<div><b>") + escaped(title) + QStringLiteral("</b></div>");
    for (const QString &line : body.split(lineBreak))
        html += line.isEmpty() ? QStringLiteral("<div><br></div>") : QStringLiteral("<div>") + escaped(line) + QStringLiteral("</div>");
    return html;
}

// A due date without a time is passed on as date only. The second is unset rather than zeroed, so
// the due time is stated no finer than the minute.
EventStore::DateComponents AgentDesk::dueComponents(const Agent::ParsedDate &due) const
{
    EventStore::DateComponents components = EventStore::DateComponents::of(due.date, zone(), !due.hasTime);
    components.second = std::nullopt;
    return components;
}

// The calendar day is read in zone(), but its midnight is taken in the system's time zone. With
// zone() at UTC+9 and the system at UTC+2, midnight of the 1st arrives as 15:00 UTC on the day
// before and leaves as 22:00 UTC on that day: still the 1st, as this machine sees it. An instant
// whose day has no valid start is returned unchanged.
Date AgentDesk::localMidnight(Date instant) const
{
    const QDateTime midnight = instant.toDateTime(zone()).date().startOfDay(QTimeZone::systemTimeZone());
    return midnight.isValid() ? Date::fromDateTime(midnight) : instant;
}

// Whether start has a time decides the kind of span. Without one, both ends are local midnights
// and the second is the start of the last day, which is the first day again when no end is given.
// With one, a missing end means 3600 seconds later, so 14:00 runs to 15:00.
std::pair<Date, Date> AgentDesk::eventSpan(const Agent::ParsedDate &start, const std::optional<Agent::ParsedDate> &end) const
{
    if (!start.hasTime) {
        const Date from = localMidnight(start.date);
        return {from, end ? localMidnight(end->date) : from};
    }
    return {start.date, end ? end->date : start.date.adding(3600)};
}

Item AgentDesk::demoReminder(const QString &title, const std::optional<Agent::ParsedDate> &due, const QString &notes) const
{
    Item item{.id = demoID(Source::reminders),
              .source = Source::reminders,
              .title = title,
              .snippet = notes,
              .container = QStringLiteral("Reminders"),
              .colorHex = QStringLiteral("#0A84FF")};
    if (due) {
        // A date-only due still needs an instant, so it takes the local midnight, and
        // dueIsDateOnly marks that the hour means nothing.
        item.due = due->hasTime ? due->date : localMidnight(due->date);
        item.dueIsDateOnly = !due->hasTime;
    }
    item.modified = Clock::current().now();
    return item;
}

Item AgentDesk::demoEvent(const QString &title, const Agent::ParsedDate &start, const std::optional<Agent::ParsedDate> &end,
                          const QString &notes) const
{
    const bool allDay = !start.hasTime;
    // For an all-day span, to is the midnight that begins the last day. From the 1st to the 2nd,
    // the item therefore ends at midnight of the 3rd. The step is a calendar day rather than 24
    // hours, so it holds across a clock change.
    const auto [from, to] = eventSpan(start, end);
    // An all-day item ends at the midnight after its last day.
    const Date ends = allDay ? Date::fromDateTime(to.toDateTime(QTimeZone::systemTimeZone()).addDays(1)) : to;
    return Item{.id = demoID(Source::calendar),
                .source = Source::calendar,
                .title = title,
                .snippet = notes,
                .container = QStringLiteral("Home"),
                .colorHex = QStringLiteral("#FF3B30"),
                .start = from,
                .end = ends,
                .allDay = allDay};
}

Item AgentDesk::demoNote(const QString &title, const QString &body)
{
    // The title is the first line of the body text; with an empty body it stands alone, without a
    // trailing line feed.
    return Item{.id = demoID(Source::notes),
                .source = Source::notes,
                .title = title,
                .snippet = body.left(120),
                .container = QStringLiteral("Notes"),
                .modified = Clock::current().now(),
                .body = body.isEmpty() ? title : title + QLatin1Char('\n') + body,
                .kind = QStringLiteral("note")};
}

Item AgentDesk::demoTextFile(const QString &name, const QString &text)
{
    const QString path = demoTextEdit + name + QStringLiteral(".txt");
    // The id comes from the path instead of demoID, so the same name gives the same id each time.
    return Item{.id = QStringLiteral("textedit:") + path,
                .source = Source::textedit,
                .title = name,
                .snippet = QStringLiteral("Plain Text"),
                .container = QStringLiteral("TextEdit"),
                .url = path,
                .modified = Clock::current().now(),
                .body = text,
                .kind = QStringLiteral("doc")};
}

// The returned token is the one stored in the logged action, so both point to the same item. Views
// and counts are refreshed only after the batch holding the item and its log entry has returned.
QString AgentDesk::demoAdd(const Item &item, const QString &agent, const QString &tool, const QString &line)
{
    const QString token = QStringLiteral("demo:") + item.id;
    const AgentAction made = action(agent, tool, line, token);
    Index &index = model.index();
    index.batch([&] {
        index.upsert(item);
        logWriter.write(made);
    });
    show(made);
    model.refreshCounts();
    model.bumpRevision(ContentChange::of(ContentChange::Kind::write, item.source, {item.id}));
    return token;
}

// Nothing is awaited here, so the work is done by the time the call returns; a Refusal reaches the
// caller when it awaits the task.
QCoro::Task<QString> AgentDesk::addReminder(QString title, std::optional<Agent::ParsedDate> due, QString notes)
{
    if (model.accessNow(Source::reminders) != Access::granted)
        throw Refusal(DeskTexts::cannotReach(Source::reminders));
    EventStore &store = model.store();
    EventStore::Reminder reminder;
    reminder.title = title;
    if (!notes.isEmpty())
        reminder.notes = notes;
    if (const std::optional<EventStore::Calendar> list = store.defaultCalendarForNewReminders())
        reminder.calendar = list->identifier;
    if (due)
        reminder.due = dueComponents(*due);
    store.saveReminder(reminder);
    // The reminder is saved either way; an import is scheduled only for a source the user has
    // enabled.
    if (model.sources().enabled().contains(Source::reminders))
        model.scheduleImport(Source::reminders);
    // Read only after saveReminder, as nothing here sets the identifier.
    co_return QStringLiteral("reminder:") + reminder.calendarItemIdentifier;
}

QCoro::Task<QString> AgentDesk::addEvent(QString title, Agent::ParsedDate start, std::optional<Agent::ParsedDate> end, QString notes)
{
    const bool allDay = !start.hasTime;
    const auto [from, to] = eventSpan(start, end);
    if (model.accessNow(Source::calendar) != Access::granted)
        throw Refusal(DeskTexts::cannotReach(Source::calendar));
    EventStore &store = model.store();
    EventStore::Event event;
    event.title = title;
    if (!notes.isEmpty())
        event.notes = notes;
    if (const std::optional<EventStore::Calendar> calendar = store.defaultCalendarForNewEvents())
        event.calendar = calendar->identifier;
    event.allDay = allDay;
    event.start = from;
    // Here an all-day event ends at the midnight that begins its last day, without the extra day
    // demoEvent adds, so a one-day event starts and ends at the same instant.
    event.end = to;
    // An all-day event names days, not instants, so it is given no time zone.
    if (!allDay)
        event.timeZone = QString::fromUtf8(zone().id());
    store.saveEvent(event);
    if (model.sources().enabled().contains(Source::calendar))
        model.scheduleImport(Source::calendar);
    co_return QStringLiteral("event:") + event.eventIdentifier;
}

QCoro::Task<QString> AgentDesk::addNote(QString title, QString body)
{
    // A NUL cannot travel in a process argument: it would cut the note short without a word.
    title.remove(QChar(0));
    body.remove(QChar(0));
    if (model.accessNow(Source::notes) != Access::granted)
        throw Refusal(DeskTexts::cannotReach(Source::notes));
    // The desk may be destroyed while the script runs. The pointer is checked after the wait,
    // before any member is touched.
    const QPointer<AgentDesk> self(this);
    // The HTML travels as an argument beside the script, not spliced into its source, so nothing
    // in the title or body is read as script.
    QCoro::Task<QString> running = Automation::osascript(NotesAdd::plainScript(), {noteHTML(title, body)});
    const QString id = co_await running;
    if (!self)
        throw Refusal(DeskTexts::unavailable);
    if (model.sources().enabled().contains(Source::notes))
        model.scheduleImport(Source::notes);
    co_return QStringLiteral("note:") + id;
}

std::pair<QString, QString> AgentDesk::addTextFile(const QString &name, const QString &text)
{
    const QString folder = DiskAccess::lib(textEditFolder);
    if (!DiskAccess::exists(folder))
        throw Refusal(DeskTexts::noTextEditFolder);
    // A name is free only while nothing has it, a link whose target is gone included; one that
    // is taken between the look and the write is passed over too, never written over.
    for (int number = 1;; ++number) {
        // The first try has no number and the next starts at 2: "List.txt", "List 2.txt", "List
        // 3.txt".
        const QString chosen = number == 1 ? name + QStringLiteral(".txt")
                                           : name + QLatin1Char(' ') + QString::number(number) + QStringLiteral(".txt");
        const QString path = QDir(folder).filePath(chosen);
        if (DiskAccess::taken(path))
            continue;
        // A true result means failure, with the reason in errno, which must be read before another
        // call can change it.
        if (FileWrite::create(path, text.toUtf8())) {
            if (errno == EEXIST)
                continue;
            // The reply goes to the agent: it says why, never where on this machine.
            throw TextError(QStringLiteral("cannot save ") + chosen + QStringLiteral(": ") +
                            QString::fromLocal8Bit(std::strerror(errno)));
        }
        // Taken at once, so undo can tell this file from one saved under its name later.
        const SavedFile saved{path, FileIdentity::ofFile(path)};
        if (model.sources().enabled().contains(Source::textedit))
            model.scheduleImport(Source::textedit);
        return {chosen, QStringLiteral("file:") + saved.rest()};
    }
}
