// Quick add: what a typed line becomes, writing it into its app, and the wording of where it
// went; and the Reminders lists and Notes folders that mirrored projects write into.
#include "Model/AppModel.h"

#include "Clock.h"
#include "Connectors/Automation.h"
#include "Connectors/FreeformBoards.h"
#include "Connectors/LinuxShares.h"
#include "Connectors/NotesAdd.h"
#include "Defaults.h"
#include "Index/Index.h"
#include "Model/DisplayTime.h"
#include "Model/JournalShare.h"
#include "Model/MachineZone.h"
#include "Model/ProjectBook.h"
#include "Model/SourceStatus.h"
#include "Model/UserText.h"
#include "Model/When.h"
#include "NamedBoard.h"
#include "ShareServices.h"
#include "TextDetector.h"

#include <QUuid>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace {

// The pasteboard that carries a sticky's text to the Stickies service.
const QString stickyBoard = QStringLiteral("quillory.sticky");

// Detected date words that name a clock time: "9pm", "21:30", "tonight", "15時" and the like.
// Compiled once; a pattern that does not compile leaves every date without a time.
bool namesTime(const QString &words)
{
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        const QString expression = QStringLiteral(
            "\\d{1,2}:\\d{2}|\\d{1,2}\\s*(am|pm|a\\.m\\.|p\\.m\\.)|\\b(noon|midnight|tonight|morning|afternoon|evening)\\b|\\d{1,2}時");
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString(reinterpret_cast<const UChar *>(expression.utf16()), int32_t(expression.size())),
            UREGEX_CASE_INSENSITIVE, where, status));
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    if (!pattern)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // One matcher per thread, set to each text in turn: the line asks on every key.
    thread_local const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(status));
    if (!matcher)
        return false;
    // The words are only read, and only until the search ends: the matcher then lets go of them.
    const icu::UnicodeString text(false, reinterpret_cast<const UChar *>(words.utf16()), int32_t(words.size()));
    matcher->reset(text);
    // "tomorrow 9pm" matches at "9pm", and "21:30" by its colon; "3 May" has a digit but no clock
    // word and is left without a time.
    const bool found = matcher->find(status);
    // Static because the matcher goes on referring to its text after this function returns.
    static const icu::UnicodeString nothing;
    matcher->reset(nothing);
    return U_SUCCESS(status) && found;
}

// One spelling for links: the same encoded text goes into a demo item's URL and into the "link:"
// ids that addItem() returns.
QString linkText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

// The title as the bold first line of a note. Ampersands go first, so no escape is escaped
// twice; Notes needs nothing else escaped.
QString noteBody(QString title)
{
    title.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    return QStringLiteral("<div><b>") + title + QStringLiteral("</b></div>");
}

// A demo run writes into no app: the entry becomes an item of the demo index at once.
std::optional<QString> addDemoItem(AppModel &model, const QuickPlan &plan, const std::optional<QString> &place)
{
    // A destination without a source gives an empty string, not nullopt: the entry counts as
    // taken, but there is no item to point to.
    const std::optional<Source> source = DestInfo::source(plan.dest);
    if (!source)
        return QString();
    // The first six characters of a UUID are hex digits before its first hyphen, so the id ends in
    // something like "3F09AC".
    const QString id = rawValue(*source) + QStringLiteral(":demo-new-")
                       + QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toUpper();
    const Date now = Clock::current().now();
    Item item{.id = id, .source = *source, .title = plan.title};
    switch (plan.dest) {
    case Dest::reminders:
        item.container = place.value_or(QStringLiteral("Reminders"));
        item.colorHex = QStringLiteral("#0A84FF");
        item.due = plan.date;
        // The plan says whether there is a time and the item says whether there is none, hence the
        // negation.
        item.dueIsDateOnly = !plan.hasTime;
        item.modified = now;
        break;
    case Dest::calendar:
        item.container = QStringLiteral("Home");
        item.colorHex = QStringLiteral("#FF3B30");
        item.start = plan.date;
        // The same length that addItem() gives a real event. Without a date, start and end both
        // stay unset.
        if (plan.date)
            item.end = plan.date->adding(3600);
        break;
    case Dest::notes:
        item.container = place.value_or(QStringLiteral("Notes"));
        item.modified = now;
        item.body = plan.title;
        item.kind = QStringLiteral("note");
        break;
    case Dest::sticky:
        item.container = QStringLiteral("Stickies");
        item.colorHex = QStringLiteral("#FFD60A");
        item.modified = now;
        item.body = plan.title;
        item.kind = QStringLiteral("sticky");
        break;
    case Dest::readingList: {
        // The host serves as title and snippet. With no URL, or one without a host, the typed line
        // stays as the title.
        const QString host = plan.url ? plan.url->host(QUrl::FullyEncoded) : QString();
        item.title = host.isEmpty() ? plan.title : host;
        item.snippet = host;
        item.container = QStringLiteral("Reading List");
        if (plan.url)
            item.url = linkText(*plan.url);
        item.modified = now;
        item.kind = QStringLiteral("reading");
        item.unread = true;
        break;
    }
    case Dest::board:
        item.snippet = QStringLiteral("Board");
        item.container = QStringLiteral("Freeform");
        item.url = QStringLiteral("freeform://");
        item.modified = now;
        item.kind = QStringLiteral("board");
        break;
    case Dest::journal: break;
    }
    try {
        model.index().upsert(item);
    } catch (const IndexError &) {
    }
    model.refreshCounts();
    model.bumpRevision(ContentChange::of(ContentChange::Kind::write, item.source, {id}));
    return id;
}

} // namespace

// Reads a typed line as a plan: the first web link and the first date are picked out, then the
// destination is chosen. The title stays the whole trimmed line, date words included. A blank line
// gives no plan.
std::optional<QuickPlan> AppModel::plan(const QString &text, std::optional<Dest> preset) const
{
    const QString line = text.trimmed();
    if (line.isEmpty())
        return std::nullopt;

    // Dates are detected in the machine's zone and must be read back in that same zone. The
    // display zone comes in only when a clock time was typed.
    const QTimeZone device = MachineZone::current();
    std::optional<Date> date;
    bool hasTime = false;
    std::optional<QUrl> url;
    for (const TextDetector::Match &match : TextDetector::matches(line, displayTime->now(), device)) {
        if (match.kind == TextDetector::Match::Kind::link) {
            // E-mail addresses come as mailto: links; they neither count nor stop a later web link.
            if (!url && match.url && match.url->scheme().startsWith(QLatin1String("http")))
                url = match.url;
            continue;
        }
        // Only the first date counts; later ones in the line are passed over.
        if (date || !match.date)
            continue;
        // A match whose range does not fit the line yields empty words, and so a date without a
        // time.
        const bool inLine = match.start >= 0 && match.length >= 0 && match.start + match.length <= line.size();
        hasTime = namesTime(inLine ? line.mid(match.start, match.length) : QString());
        // The detector's moment is turned back into the day and hour as typed. With the machine in
        // Paris and the display in Tokyo, "9pm" is found as 21:00 in Paris; those same digits are
        // then set in Tokyo, which in winter is 13:00 in Paris. Converting the moment itself would
        // show 05:00 the next morning instead.
        const QDateTime found = match.date->toDateTime(device);
        if (hasTime) {
            // A typed clock time is a time of day in the display zone.
            const QDateTime shown(found.date(), QTime(found.time().hour(), found.time().minute()), displayTime->zone());
            // If the display zone can't form that time of day, the moment as detected is used.
            date = Date::fromDateTime(shown.isValid() ? shown : found);
        } else {
            // Without a time, the date is the start of that day on this machine. startOfDay() also
            // copes with a day whose clocks skip midnight.
            date = Date::fromDateTime(found.date().startOfDay(device));
        }
    }

    // A missing or unknown setting falls back to Reminders.
    const Dest plain =
        DestInfo::fromRaw(defaults().text(QStringLiteral("quickAdd.plain")).value_or(QString())).value_or(Dest::reminders);
    // A preset wins, then a link, then a date, then the setting. "Dentist Friday" goes to
    // Reminders and "Dentist Friday 9:30" to Calendar, while a line with a web link goes to the
    // Reading List even if it also names a day.
    Dest dest = plain;
    if (preset)
        dest = *preset;
    else if (url)
        dest = Dest::readingList;
    else if (date)
        dest = hasTime ? Dest::calendar : Dest::reminders;

    // An event needs a start. With no date it is set 3600 ahead of now; a date without a clock
    // time keeps its start of day and is treated as timed from here on.
    if (dest == Dest::calendar) {
        if (!date)
            date = displayTime->now().adding(3600);
        hasTime = true;
    }
    return QuickPlan{dest, line, date, hasTime, url};
}

// Writes the plan into its app. An id means the new item is known, and an empty string that the
// app took the entry but gave no id. Nullopt means it failed, with the reason set as the problem,
// or that the model went away while waiting. Plan and project come by value, so they outlive the
// caller's own while the coroutine is suspended.
QCoro::Task<std::optional<QString>> AppModel::addItem(QuickPlan plan, std::optional<Project> project)
{
    // The list or folder a mirrored project writes into. Without one, Reminders and Notes use
    // their own default.
    const std::optional<QString> place = book->mirrorPlace(plan.dest, project);
    if (demo())
        co_return addDemoItem(*this, plan, place);

    // Notes and Freeform are waited for, and the model may be destroyed meanwhile. The pointer
    // then reads null, so it is checked after each wait before a member is touched.
    const QPointer<AppModel> self(this);
    // Uses this, so after a wait it may be called only once self has been checked.
    const auto fail = [this](const QString &sentence) -> std::optional<QString> {
        setProblem(sentence);
        return std::nullopt;
    };

    switch (plan.dest) {
    case Dest::reminders: {
        if (accessNow(Source::reminders) != Access::granted)
            co_return fail(QStringLiteral("Connect Reminders first, then add again."));
        EventStore::Reminder reminder;
        reminder.title = plan.title;
        const std::optional<EventStore::Calendar> defaultList = store().defaultCalendarForNewReminders();
        // The default list is set first, so the reminder still has somewhere to go when the
        // project's list can't be found or made.
        if (defaultList)
            reminder.calendar = defaultList->identifier;
        if (place) {
            bool listed = false;
            // The project's list is looked for in the account of the default list and in no other.
            // Without a default list there is no account to go by, and the notice below is given.
            if (defaultList) {
                for (const EventStore::Source &account : store().sources()) {
                    if (account.identifier != defaultList->source)
                        continue;
                    try {
                        reminder.calendar = reminderList(*place, account).identifier;
                        listed = true;
                    } catch (const std::exception &) {
                    }
                    // The right account was found, so the others are not tried, even if making the
                    // list there failed.
                    break;
                }
            }
            // This is a notice and not a failure: the reminder is still saved below.
            if (!listed)
                setProblem(QStringLiteral("Reminders didn't make the ") + *place + QStringLiteral(" list, so it went to your default list."));
        }
        if (plan.date) {
            if (plan.hasTime) {
                EventStore::DateComponents due = EventStore::DateComponents::of(*plan.date, displayTime->zone(), false);
                // Clears the seconds, so the due time is given to the minute.
                due.second = std::nullopt;
                reminder.due = due;
            } else {
                // A floating day: all-day wherever the user is.
                reminder.due = EventStore::DateComponents::of(*plan.date, MachineZone::current(), true);
            }
        }
        try {
            store().saveReminder(reminder);
        } catch (const std::exception &error) {
            co_return fail(QStringLiteral("Reminders did not save it: ") + userText(error));
        }
        scheduleImport(Source::reminders);
        co_return QStringLiteral("reminders:") + reminder.calendarItemIdentifier;
    }

    case Dest::calendar: {
        if (accessNow(Source::calendar) != Access::granted)
            co_return fail(QStringLiteral("Connect Calendar first, then add again."));
        EventStore::Event event;
        event.title = plan.title;
        if (const std::optional<EventStore::Calendar> calendar = store().defaultCalendarForNewEvents())
            event.calendar = calendar->identifier;
        // plan() fills in a date for Calendar; the fallback to now covers a plan built in another
        // way.
        event.start = plan.date.value_or(displayTime->now());
        event.end = event.start.adding(3600);
        event.allDay = false;
        // The event carries the display zone, the one in which plan() read the clock time.
        event.timeZone = QString::fromUtf8(displayTime->zone().id());
        try {
            store().saveEvent(event);
        } catch (const std::exception &error) {
            co_return fail(QStringLiteral("Calendar did not save it: ") + userText(error));
        }
        scheduleImport(Source::calendar);
        // The id ends in the start as a whole number, its fraction cut off: a start of 100.9 ends
        // the id in ":100". The import has to build the same text for both to mean one item.
        co_return QStringLiteral("calendar:") + event.calendarItemIdentifier + QLatin1Char(':')
            + QString::number(qint64(std::trunc(event.start.since1970())));
    }

    case Dest::notes: {
        if (accessNow(Source::notes) != Access::granted)
            co_return fail(QStringLiteral("Connect Notes first, then add again."));
        // The typed line goes into the note as HTML, so it passes through noteBody() first.
        const QString body = noteBody(plan.title);
        QString id;
        // The error is only kept here. fail() writes to the model, which may be gone by now, so it
        // has to wait until self is checked.
        std::optional<QString> failure;
        try {
            if (place) {
                QCoro::Task<QString> running = Automation::osascript(NotesAdd::folderScript(), {*place, body});
                // The script prints the id, the separator 0x1F and then the text. Section 0 is the
                // id; output without a separator is taken whole.
                const QString printed = co_await running;
                // The plain text after the separator is not needed.
                id = printed.section(QChar(0x1F), 0, 0);
            } else {
                QCoro::Task<QString> running = Automation::osascript(NotesAdd::plainScript(), {body});
                id = co_await running;
            }
        } catch (const std::exception &error) {
            failure = userText(error);
        }
        if (!self)
            co_return std::nullopt;
        if (failure)
            co_return fail(QStringLiteral("Notes did not save it: ") + *failure);
        scheduleImport(Source::notes);
        // The output of osascript ends in a line break, which must not become part of the id.
        co_return QStringLiteral("notes:") + id.trimmed();
    }

    case Dest::sticky: {
        NamedBoard board = NamedBoard::withName(stickyBoard);
        // Emptied first, so the board carries this text and nothing left from an earlier sticky.
        board.clear();
        board.setText(plan.title);
        if (!ShareServices::current().perform(LinuxShares::makeSticky, {QVariant::fromValue(board)}))
            co_return fail(QStringLiteral("Stickies did not take it. Open Stickies once, then try again."));
        scheduleImport(Source::stickies);
        // The service hands back no id, so the caller learns only that the sticky was taken.
        co_return QString();
    }

    case Dest::readingList: {
        ShareServices &services = ShareServices::current();
        // A preset can send a line without a link here. The list is then empty, and the check of
        // plan.url below ends the chain before any service is asked.
        const QVariantList items = plan.url ? QVariantList{QVariant(*plan.url)} : QVariantList();
        // A service that takes the link but fails to keep it has not taken it either.
        if (!plan.url || !services.has(LinuxShares::readingList) || !services.canPerform(LinuxShares::readingList, items)
            || !services.perform(LinuxShares::readingList, items))
            co_return fail(QStringLiteral("Safari did not take that link."));
        scheduleImport(Source::safari);
        co_return QStringLiteral("link:") + linkText(*plan.url);
    }

    case Dest::board: {
        // Freeform has to be switched on in the app as well as permitted by the system.
        if (!sources().enabled().contains(Source::freeform) || accessNow(Source::freeform) != Access::granted)
            co_return fail(QStringLiteral("Connect Freeform first, then add again."));
        // A link is shared into Freeform and no board is made, so the id returned is that of the
        // link.
        if (plan.url) {
            if (!FreeformPack::share(*plan.url))
                co_return fail(QStringLiteral("Freeform did not take that link."));
            scheduleImport(Source::freeform);
            co_return QStringLiteral("link:") + linkText(*plan.url);
        }
        // The same order as for Notes: wait, keep an error, check self, and only then report or
        // import.
        std::optional<FreeformPack::Board> board;
        std::optional<QString> failure;
        try {
            QCoro::Task<std::optional<FreeformPack::Board>> making = FreeformPack::create(plan.title);
            board = co_await making;
        } catch (const std::exception &error) {
            failure = userText(error);
        }
        if (!self)
            co_return std::nullopt;
        if (failure)
            co_return fail(QStringLiteral("Freeform did not save it: ") + *failure);
        scheduleImport(Source::freeform);
        // A board may come back without an id; the entry still counts as saved and the id is
        // empty.
        const std::optional<QString> id = board ? board->id() : std::nullopt;
        co_return id ? QStringLiteral("freeform:") + *id : QString();
    }

    case Dest::journal:
        // Journal is not read, so nothing is imported afterwards.
        if (!JournalShare::share(plan.title))
            co_return fail(QStringLiteral("Journal did not take it. Open Journal once, then try again."));
        co_return QString();
    }
    // Each case above returns by itself, so this is reached only by a value outside them.
    co_return std::nullopt;
}

// Words the destination with its place and, for Reminders and Calendar, the day and time. A
// reminder in the place "Errands" without a date reads as the name of Reminders, " ▸ " and
// "Errands".
QString AppModel::describe(const QuickPlan &plan, const std::optional<QString> &place) const
{
    QString text = DestInfo::name(plan.dest);
    if (place)
        text += QStringLiteral(" ▸ ") + *place;
    if ((plan.dest == Dest::reminders || plan.dest == Dest::calendar) && plan.date) {
        // A day without a time was stored as the start of a day on this machine, not as a moment
        // in the display zone. It therefore goes through When::floating() before it is named
        // relative to now.
        text += QStringLiteral(" · ") + When::day(plan.hasTime ? *plan.date : When::floating(*plan.date), displayTime->now());
        if (plan.hasTime)
            text += QLatin1Char(' ') + When::time(*plan.date);
    }
    return text;
}

// Returns the list with exactly this title in this account, making it if there is none. A list of
// the same name in another account does not count. An exception from saving goes on to the caller;
// addItem() catches it and falls back to the default list.
EventStore::Calendar AppModel::reminderList(const QString &name, const EventStore::Source &account)
{
    for (const EventStore::Calendar &list : store().calendars(EventStore::EntityType::reminder)) {
        if (list.title == name && list.source == account.identifier)
            return list;
    }
    EventStore::Calendar made{.title = name, .type = EventStore::EntityType::reminder, .source = account.identifier};
    store().saveCalendar(made);
    return made;
}
