/*
 * Gives a reminder an hour in the calendar and takes it back. A drop loads an id and passes it to
 * block, which finds a gap with freeHour and hands it to place; place writes the event, its index
 * row and its project memberships, then registers the undo step. That step runs unblock, which
 * registers a step that runs place again, so undo and redo alternate between the two. Hours just
 * placed are also kept in made, which freeHour reads beside the index, until a later Calendar
 * import or their age retires them.
 */
#include "Model/TimeBlocks.h"

#include "Clock.h"
#include "Connectors/CalendarConnector.h"
#include "EventStore.h"
#include "Index/Index.h"
#include "MainTask.h"
#include "Model/ConnectedApps.h"
#include "Model/DropProvider.h"
#include "Model/IndexUpkeep.h"
#include "Model/Notices.h"
#include "Model/PlanRunner.h"
#include "Model/ProjectBook.h"
#include "Model/TimeBlockTexts.h"
#include "Model/UndoSteps.h"
#include "Model/UserText.h"
#include "Model/When.h"
#include "TaskQueue.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

constexpr int openingHour = 9;
constexpr int closingHour = 21;
// An event without an end, or shorter than this, still blocks this long.
constexpr double shortestEvent = 60;
constexpr int minutesPerDay = 24 * 60;

// A wall-clock time of the date in the zone; none when the zone skips it.
std::optional<Date> wallTime(QDate date, int hour, int minute, const QTimeZone &zone)
{
    // The date check also turns away a time that was resolved onto a neighbouring date.
    const QDateTime time(date, QTime(hour, minute), zone);
    if (!time.isValid() || time.date() != date)
        return std::nullopt;
    return Date::fromDateTime(time);
}

// A stretch of busy time. The end is exclusive: another stretch may start at the very moment this
// one ends.
struct Span {
    Date start;
    Date end;
};

// Whole seconds since 1970 with the fraction cut off, so 1000.9 gives "1000"; it ends a demo
// event's id.
QString startSeconds(Date start)
{
    return QString::number(qint64(std::trunc(start.since1970())));
}

} // namespace

// Only references and copied functions are kept: the Services value may go after this call, but
// the objects it refers to must outlive this one.
TimeBlocks::TimeBlocks(const Services &services, QObject *parent)
    : QObject(parent), index(services.index), book(services.projects), runner(services.plans), tasks(services.tasks),
      demo(services.demo), modelNow(services.modelNow), displayZone(services.displayZone), undo(services.undo),
      notices(services.notices), apps(services.apps), upkeep(services.upkeep)
{
}

bool TimeBlocks::isToday(Date day) const
{
    const QTimeZone zone = displayZone();
    return day.toDateTime(zone).date() == modelNow().toDateTime(zone).date();
}

std::optional<Date> TimeBlocks::freeHour(Date day, double length) const
{
    const QTimeZone zone = displayZone();
    const QDate date = day.toDateTime(zone).date();
    // The day runs from its own first moment to the next day's, not for 24 hours, since a clock
    // change can make it shorter or longer or skip midnight itself.
    const QDateTime startTime = date.startOfDay(zone);
    const QDateTime endTime = date.addDays(1).startOfDay(zone);
    if (!startTime.isValid() || !endTime.isValid())
        return std::nullopt;
    const Date dayStart = Date::fromDateTime(startTime);
    const Date dayEnd = Date::fromDateTime(endTime);

    Date opening = wallTime(date, openingHour, 0, zone).value_or(dayStart);
    if (isToday(day)) {
        // The next half hour by the wall clock, seconds ignored: at 10:00 and 10:29 it is 10:30.
        const QTime time = modelNow().toDateTime(zone).time();
        // Integer division drops to the last half hour before one is added: 10:29 is 629 minutes,
        // which becomes 600 and then 630, or 10:30.
        const int minute = (time.hour() * 60 + time.minute()) / 30 * 30 + 30;
        // From 23:30 on the sum is 1440, a time QTime cannot hold, so the end of the day stands in
        // for it and no candidate of positive length fits.
        const std::optional<Date> next = minute >= minutesPerDay ? std::optional<Date>(dayEnd) : wallTime(date, minute / 60, minute % 60, zone);
        // The later of the two wins: at 06:10 the next half hour is 06:30, but the search still
        // opens at 09:00.
        if (next)
            opening = std::max(opening, *next);
    }

    QList<Span> busy;
    for (const Item &event : index.events(dayStart, dayEnd)) {
        if (event.allDay || !event.start)
            continue;
        const Date start = *event.start;
        // The longer of the two ends counts, so an event from 10:00 to 10:00 blocks until 10:01,
        // as does one whose end lies before its start.
        busy.append({start, std::max(event.end.value_or(start), start.adding(shortestEvent))});
    }
    // Ages are measured by the same clock that place stamps with, not by modelNow, which the owner
    // supplies and which may differ from it.
    const Date now = Clock::current().now();
    for (const MadeHour &hour : made) {
        // An hour may also be in the index already. Listing it twice does no harm, because spans
        // are only tested for overlap.
        if (now.since1970() - hour.at.since1970() < madeHourLife && hour.start < dayEnd && hour.end > dayStart)
            busy.append({hour.start, hour.end});
    }

    // The earliest free start is either the opening or the end of something busy, so no other
    // moment needs trying. With 09:00-10:30 and 10:00-11:00 taken, the candidates are 09:00, 10:30
    // and 11:00, and an hour first fits at 11:00.
    QList<Date> candidates{opening};
    for (const Span &span : std::as_const(busy)) {
        if (span.end > opening)
            candidates.append(span.end);
    }
    std::stable_sort(candidates.begin(), candidates.end());

    const Date closing = wallTime(date, closingHour, 0, zone).value_or(dayEnd);
    // The second round lets the stretch run past 21:00 but not past the end of the day: when all
    // is busy until 20:30, an hour would finish at 21:30, fails the first limit and is taken under
    // the second.
    for (const Date limit : {closing, dayEnd}) {
        for (const Date candidate : std::as_const(candidates)) {
            const Date finish = candidate.adding(length);
            if (finish > limit)
                continue;
            // Both comparisons are strict, so an hour from 10:00 to 11:00 fits right before an
            // event that starts at 11:00.
            const bool collides = std::any_of(busy.cbegin(), busy.cend(),
                                              [&](const Span &span) { return span.start < finish && span.end > candidate; });
            if (!collides)
                return candidate;
        }
    }
    return std::nullopt;
}

std::optional<TimeBlock> TimeBlocks::block(const QString &id, Date day)
{
    const std::optional<Item> item = index.item(id);
    if (!item || item->source != Source::reminders) {
        // An id with the reminders prefix but no row means the reminder has gone; whatever else
        // ends up here is not a reminder.
        notices.tell(id.startsWith(QLatin1String("reminders:")) && !item ? TimeBlockTexts::reminderGone
                                                                              : TimeBlockTexts::onlyReminders);
        return std::nullopt;
    }
    if (!apps.connected().contains(Source::calendar)) {
        notices.tell(TimeBlockTexts::connectCalendar);
        return std::nullopt;
    }
    const std::optional<Date> start = freeHour(day, hour);
    if (!start) {
        notices.tell(isToday(day) ? TimeBlockTexts::noHourToday
                                      : TimeBlockTexts::noHourOn + When::weekday(day) + QLatin1Char('.'));
        return std::nullopt;
    }
    return place(id, item->title.isEmpty() ? TimeBlockTexts::untitled : item->title, item->container, *start,
                 start->adding(hour), index.projectIDs(id));
}

std::optional<TimeBlock> TimeBlocks::place(const QString &reminder, const QString &title, const QString &list, Date start,
                                           Date end, const QStringList &projects)
{
    // Checked here as well as in block, because the step registered by unblock calls place
    // directly, and Calendar may have been disconnected since.
    if (!apps.connected().contains(Source::calendar)) {
        notices.tell(TimeBlockTexts::connectCalendar);
        return std::nullopt;
    }
    // A project may have been deleted between taking a block out and placing it again; its
    // membership is then left out.
    QStringList kept;
    for (const QString &project : projects) {
        if (book.project(project))
            kept.append(project);
    }

    Item item;
    QString handle;
    if (demo) {
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
        item = Item{
            .id = QStringLiteral("calendar:demo-block-") + key + QLatin1Char(':') + startSeconds(start),
            .source = Source::calendar,
            .title = title,
            .container = QStringLiteral("Home"),
            .colorHex = QStringLiteral("#FF3B30"),
            .start = start,
            .end = end,
        };
        // The handle's prefix decides how unblock works: only "event:" leads it to the calendar
        // store, so a demo block never touches it.
        handle = QStringLiteral("demo:") + item.id;
    } else {
        if (apps.accessNow(Source::calendar) != Access::granted) {
            notices.tell(TimeBlockTexts::connectCalendar);
            return std::nullopt;
        }
        EventStore::Event event;
        event.title = title;
        event.notes = list.isEmpty() ? TimeBlockTexts::fromReminders
                                     : TimeBlockTexts::fromReminders + TimeBlockTexts::listSeparator + list;
        if (const std::optional<EventStore::Calendar> calendar = apps.store().defaultCalendarForNewEvents())
            event.calendar = calendar->identifier;
        event.start = start;
        event.end = end;
        event.timeZone = QString::fromUtf8(displayZone().id());
        // Saving comes before any change to the index, made or the projects, so a refusal leaves
        // nothing to roll back.
        try {
            apps.store().saveEvent(event);
        } catch (const std::exception &error) {
            notices.tell(TimeBlockTexts::saveRefused + userText(error));
            return std::nullopt;
        }
        apps.scheduleImport(Source::calendar);
        // Nothing here sets the identifier, so it can be read only after saveEvent has had the
        // event.
        handle = QStringLiteral("event:") + event.eventIdentifier;
        item = CalendarConnector::item(event, event.calendar.isEmpty() ? std::nullopt : apps.store().calendar(event.calendar));
    }

    try {
        index.upsert(item);
    } catch (const std::exception &) {
        // The event is in Calendar: the next read brings its row.
    }
    // Recorded even when the upsert failed, so that freeHour does not offer the same hour again
    // before the import brings the row.
    made.insert(item.id, MadeHour{start, end, Clock::current().now()});

    // The memberships belong to the one step registered below, whose unblock removes them; steps
    // of their own would have to be undone separately.
    undo.quietly([&] {
        for (const QString &project : std::as_const(kept))
            book.addNew(item.id, Source::calendar, title, project);
    });

    // Each placing gets a fresh target, shared by all copies of the block, so its step can be told
    // from those of other blocks.
    const TimeBlock placed{reminder, title, list, start, end, handle, item.id, kept, std::make_shared<UndoTarget>()};
    setLastBlock(placed);
    upkeep.refreshCounts();
    upkeep.bumpRevision();
    // The step holds the block and so its target: no other target can take its address.
    undo.undoable(TimeBlockTexts::stepName, placed.target.get(), [this, placed] { unblock(placed); });
    return placed;
}

bool TimeBlocks::unblock(const TimeBlock &block)
{
    // The prefix is six characters long; what follows it is the store's own identifier.
    if (block.event.startsWith(QLatin1String("event:"))) {
        const QString id = block.event.mid(6);
        try {
            std::optional<EventStore::Event> event = apps.store().event(id);
            if (!event && apps.accessNow(Source::calendar) != Access::granted) {
                // Without access the store cannot tell a gone event from a kept one: it is asked
                // to remove it by id, and its refusal says why.
                event = EventStore::Event{};
                event->eventIdentifier = id;
                event->calendarItemIdentifier = id;
            }
            // Still no event here means that access is granted and the event is already gone, so
            // only our own records are left to clear.
            if (event) {
                apps.store().removeEvent(*event, EventStore::Span::thisEvent);
                apps.scheduleImport(Source::calendar);
            }
        } catch (const std::exception &error) {
            // The event may still be in Calendar: dropping its row now would only bring it back
            // at the next read, and placing it again would write a second one.
            notices.tell(TimeBlockTexts::removalRefused + userText(error));
            return false;
        }
    }
    index.remove(block.item);
    made.remove(block.item);
    for (const QString &project : block.projects)
        index.removeMembers(project, QStringList{block.item});
    // Undoing an older block leaves the confirmation of a newer one in place.
    if (lastBlock() == block)
        setLastBlock(std::nullopt);
    // The memberships were removed straight in the index, so the projects and plans are loaded
    // again to match it.
    book.reloadProjects();
    runner.reload();
    upkeep.refreshCounts();
    upkeep.bumpRevision();
    // Registered without the block's target, so forgetting that target does not drop this step;
    // place makes a new target when it runs.
    undo.undoable(TimeBlockTexts::stepName, nullptr, [this, block] {
        place(block.reminder, block.title, block.list, block.start, block.end, block.projects);
    });
    return true;
}

void TimeBlocks::undoLastBlock()
{
    // A copy, because unblock clears lastBlock; it also keeps the target alive for the forget at
    // the end.
    const std::optional<TimeBlock> last = lastBlock();
    if (!last)
        return;
    // Only when the step on top is this block's: after a refused undo an earlier block's step
    // may be on top under the same name.
    if (undo.undoOnTop(last->target.get()))
        return;
    // The block's step is buried or missing, so the block is taken out directly and its step
    // forgotten, or a later undo would remove it a second time. After a refusal the step stays, so
    // that undo can be tried again.
    bool removed = false;
    undo.quietly([&] { removed = unblock(*last); });
    if (removed)
        undo.forget(last->target.get());
}

bool TimeBlocks::canTakeBlock(const std::optional<Item> &item) const
{
    return item && item->source == Source::reminders && apps.connected().contains(Source::calendar)
        && index.item(item->id).has_value();
}

bool TimeBlocks::takeBlockDrop(const QList<std::shared_ptr<DropProvider>> &providers, Date day)
{
    const auto found = std::find_if(providers.cbegin(), providers.cend(), [](const std::shared_ptr<DropProvider> &provider) {
        return provider->conformsTo(DropProvider::itemType);
    });
    if (found == providers.cend())
        return false;
    // The provider is captured by value: its shared pointer must keep it alive while the load is
    // awaited, after this method has returned.
    tasks.start([this, provider = *found, day]() -> MainTask {
        QCoro::Task<std::optional<Dropped>> load = loadDropped(provider);
        const std::optional<Dropped> dropped = co_await std::move(load);
        if (!dropped || dropped->kind != Dropped::Kind::id)
            co_return;
        undo.asOneStep([&] { block(dropped->text, day); });
    });
    // Yes means only that the drop was accepted. The load may still yield no id, and block may
    // still refuse with a notice.
    return true;
}

void TimeBlocks::importLanded(Source source, Date readFrom)
{
    // Blocks are written only as calendar events, so imports of other sources say nothing about
    // them.
    if (source != Source::calendar)
        return;
    // The clock counts whole milliseconds: a read that began in the block's own instant may have
    // begun before it, so only an hour made strictly before the read began goes.
    made.removeIf([readFrom](const MadeHours::iterator &entry) { return entry->at < readFrom; });
}
