// The agent desk's read tools, and the one way items, days and times are worded for agents.
#include "AgentServer/AgentDesk.h"

#include "AgentServer/DeskTexts.h"
#include "Clock.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/DayQueries.h"
#include "Model/ProjectBook.h"
#include "Model/Refusal.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Search takes at most this many candidates from the index before filtering.
constexpr int candidates = 300;
// person sends this many items together with the person, and this many other matches.
constexpr int togetherSent = 30;
// The person who was found isn't counted among these.
constexpr int othersSent = 10;
// In days. A larger request is lowered to this and not refused.
constexpr int longestAgenda = 14;

using AgentArgs::text;

// A whole number argument; none for anything else, a number with a fraction included.
std::optional<double> whole(const QJsonObject &args, const QString &key)
{
    const QJsonValue value = args.value(key);
    // A number written as text, such as "5", isn't a number here and counts as absent, so the
    // caller's default applies.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Infinity equals its own truncation and would pass as whole without the first test. The value
    // stays a double so that a huge number reaches clamped() intact.
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    return number;
}

// Clamps while the number is still a double, because converting one outside the range of int is
// undefined. A limit of 1e12 thus becomes 50 without ever being cast at its full size.
int clamped(double number, int lowest, int highest)
{
    return int(std::clamp(number, double(lowest), double(highest)));
}

// Items in a list, their times in the zone, which is looked up once for the whole list.
QJsonArray summaries(const QTimeZone &zone, const QList<Item> &items, qsizetype count = std::numeric_limits<qsizetype>::max())
{
    QJsonArray list;
    // Taking the smaller of the two bounds lets the default count mean the whole list.
    for (qsizetype i = 0; i < std::min(count, items.size()); ++i)
        list.append(AgentDesk::summary(items.at(i), zone));
    return list;
}

// Only exactly 1 takes the singular, so an empty list reads as 0 projects.
QString counted(qsizetype count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

// The first `limit` user-perceived characters of the text, "…" after them when more follow.
QString cut(const QString &body, int limit)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, body);
    int seen = 0;
    // Steps over whole graphemes, so an accent or a joined emoji is never split from its base. The
    // loop ends early, with seen below the limit, when the text runs out.
    while (seen < limit && characters.toNextBoundary() >= 0)
        ++seen;
    // Running off the end sets the finder's position to -1, so the count has to be tested first. A
    // text of exactly limit characters stops at its own end and comes back whole, without the
    // ellipsis.
    if (seen < limit || characters.position() >= body.size())
        return body;
    return body.left(characters.position()) + QStringLiteral("\u2026");
}

} // namespace

// ---- Wording ----

QString AgentDesk::json(const QJsonObject &object)
{
    // Qt's writer sorts the keys, leaves "/" alone and writes any text, a lone surrogate as an
    // escape, so unlike other writers it has no failure to answer with "{}".
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString AgentDesk::dayText(Date date) const
{
    return dayText(date, zone());
}

QString AgentDesk::dayText(Date date, const QTimeZone &zone)
{
    // The day depends on the zone: one moment can be the 3rd in one place and the 4th in another.
    const QDate day = date.toDateTime(zone).date();
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

QString AgentDesk::dateTime(Date date) const
{
    return dateTime(date, zone());
}

QString AgentDesk::dateTime(Date date, const QTimeZone &zone)
{
    // Floor and not a cast, so moments before 1970 round the same way as later ones: -0.5 becomes
    // second -1, not 0.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(qint64(std::floor(date.since1970())), zone);
    const QDate day = local.date();
    const QTime time = local.time();
    QString written = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", day.year(), day.month(), day.day(), time.hour(),
                                        time.minute(), time.second());
    // The offset in force at that very moment, so summer and winter times in one zone are written
    // with different offsets.
    const int offset = local.offsetFromUtc();
    // Decided by the offset and not the zone's name, so London in winter ends in Z as well.
    if (offset == 0)
        return written + QLatin1Char('Z');
    // The sign is taken off before dividing and put back in the text. An offset of -12600 seconds
    // gives 210 minutes and is written as -03:30.
    const int minutes = std::abs(offset) / 60;
    return written + QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

QJsonObject AgentDesk::summary(const Item &item) const
{
    // Looks the zone up for this one item. For a list, use summaries(), which passes a single zone
    // to the overload below.
    return summary(item, zone());
}

// The short form of an item used in lists and as the base of full(). Optional keys are left out
// when there is nothing to say, so a missing unread or allDay means false.
QJsonObject AgentDesk::summary(const Item &item, const QTimeZone &zone)
{
    QJsonObject object{{QStringLiteral("app"), rawValue(item.source)},
                       {QStringLiteral("id"), item.id},
                       {QStringLiteral("title"), item.title}};
    if (item.allDay)
        object.insert(QStringLiteral("allDay"), true);
    // Written even when false, so an open reminder can be told from an item that can't be done at
    // all.
    if (item.source == Source::reminders)
        object.insert(QStringLiteral("done"), item.done);
    // A date-only due is written as a plain day, so no hour is given that the reminder doesn't
    // have.
    if (item.due)
        object.insert(QStringLiteral("due"), item.dueIsDateOnly ? dayText(When::floating(*item.due), zone) : dateTime(*item.due, zone));
    // An all-day item gets no end; its start below is written as a day alone.
    if (item.end && !item.allDay)
        object.insert(QStringLiteral("end"), dateTime(*item.end, zone));
    if (!item.container.isEmpty())
        object.insert(QStringLiteral("in"), item.container);
    if (!item.kind.isEmpty())
        object.insert(QStringLiteral("kind"), item.kind);
    if (item.modified && item.source != Source::calendar)
        object.insert(QStringLiteral("modified"), dateTime(*item.modified, zone));
    if (!item.snippet.isEmpty())
        object.insert(QStringLiteral("snippet"), item.snippet);
    if (item.start)
        object.insert(QStringLiteral("start"), item.allDay ? dayText(When::floating(*item.start), zone) : dateTime(*item.start, zone));
    if (item.unread)
        object.insert(QStringLiteral("unread"), true);
    return object;
}

// Adds to the summary what is worth sending for a single item: its link, handles, text and the
// people behind the handles. The guard is needed because those people are other items with a
// privacy of their own.
QJsonObject AgentDesk::full(const Item &item, const AgentGuard &guard) const
{
    QJsonObject object = summary(item);
    if (item.url && !item.url->isEmpty())
        object.insert(QStringLiteral("link"), *item.url);
    // Handles are matched to contacts only if the agent may read contacts, and each contact passes
    // the guard as well. A contact itself gets no people list, as it would share its handles with
    // itself.
    if (item.source != Source::contacts && !item.handles.isEmpty() && guard.canRead(Source::contacts)) {
        QJsonArray people;
        for (const Item &contact : guard.filter(model.index().itemsSharing(item.handles, Source::contacts)))
            people.append(QJsonObject{{QStringLiteral("id"), contact.id}, {QStringLiteral("name"), contact.title}});
        if (!people.isEmpty())
            object.insert(QStringLiteral("people"), people);
    }
    if (!item.handles.isEmpty())
        object.insert(QStringLiteral("phonesAndEmails"), QJsonArray::fromStringList(item.handles));
    // Cut at fullText characters; an ellipsis at the end tells the agent that more follows.
    if (!item.body.isEmpty())
        object.insert(QStringLiteral("text"), cut(item.body, fullText));
    return object;
}

// Call this before reading an app that the agent named. The filter alone would turn a missing
// permission into an empty list, while this gives the reason, with a missing connection coming
// first.
void AgentDesk::readable(Source app, const AgentGuard &guard) const
{
    if (!model.sources().enabled().contains(app))
        throw Refusal(DeskTexts::notConnected(app));
    if (!guard.canRead(app))
        throw Refusal(DeskTexts::mayNotRead(app));
}

// Upper and lower case don't matter in the app's name. A name that fromRaw doesn't know refuses
// the call, where search() merely ignores it.
Source AgentDesk::app(const QJsonObject &args, const QString &key)
{
    if (const std::optional<Source> source = SourceInfo::fromRaw(text(args, key).toLower()))
        return *source;
    throw Refusal(DeskTexts::nameOneApp());
}

int AgentDesk::limit(const QJsonObject &args)
{
    // Absent, fractional or non-number limits become 20. Whole numbers are pulled into range: 0
    // gives 1 and 500 gives 50.
    return clamped(whole(args, QStringLiteral("limit")).value_or(20), 1, 50);
}

Project AgentDesk::visibleProject(const AgentGuard &guard, const QString &id) const
{
    const std::optional<Project> project = model.projectBook().project(id);
    // A private project is refused in the same words as one that doesn't exist.
    if (!project || guard.privateIDs.contains(id))
        throw Refusal(DeskTexts::noProject);
    return *project;
}

QList<Item> AgentDesk::newestFirst(QList<Item> items)
{
    // Items without a date count as the oldest and sink to the end, where the stable sort keeps
    // their given order. The comparison must stay strict, since the sort needs equal dates to
    // compare as neither before the other.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        return a.when().value_or(Date::distantPast()) > b.when().value_or(Date::distantPast());
    });
    return items;
}

QList<Item> AgentDesk::nameMatchOrder(QList<Item> items, const QString &name)
{
    // Titles equal to the name, case aside, come before those that merely contain it: for "ann",
    // Ann precedes Annabel and Joanna. Both person() and askPerson() take the first entry as the
    // one meant.
    std::stable_sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
        const bool aSame = a.title.compare(name, Qt::CaseInsensitive) == 0;
        const bool bSame = b.title.compare(name, Qt::CaseInsensitive) == 0;
        if (aSame != bSame)
            return aSame;
        // Compared in composed form, so an accented letter sorts alike whether it is stored as one
        // character or as a letter plus a mark.
        return a.title.normalized(QString::NormalizationForm_C) < b.title.normalized(QString::NormalizationForm_C);
    });
    return items;
}

// ---- The read tools ----

QString AgentDesk::status(const AgentGuard &, const QString &agent)
{
    // The apps change rarely and agents ask often: the part made from them is kept until the
    // connected apps, the reach or the counts change.
    if (!statusApps || statusApps->enabled != model.sources().enabled() || statusApps->reach != reachSaved()
        || statusApps->counts != model.sources().counts()) {
        QJsonArray apps;
        QJsonArray notConnected;
        for (Source source : SourceInfo::allCases()) {
            if (!model.sources().enabled().contains(source)) {
                // An app that isn't connected is listed by name alone, apart from the others and
                // without a reach or count.
                notConnected.append(appName(source));
                continue;
            }
            QJsonObject entry{{QStringLiteral("app"), rawValue(source)}, {QStringLiteral("name"), appName(source)}};
            // The user's own setting, not the guard's view of it.
            const Reach may = reach(source);
            // An app that is switched off still appears, but its number of items is withheld.
            if (may == Reach::off) {
                entry.insert(QStringLiteral("youMay"), DeskTexts::youMayNothing);
            } else {
                entry.insert(QStringLiteral("youMay"), may == Reach::write ? DeskTexts::youMayWrite : DeskTexts::youMayRead);
                entry.insert(QStringLiteral("items"), model.sources().counts().value(source, 0));
            }
            apps.append(entry);
        }
        QJsonObject part{{QStringLiteral("apps"), apps}};
        if (!notConnected.isEmpty())
            part.insert(QStringLiteral("notConnected"), notConnected);
        QByteArray head = QJsonDocument(part).toJson(QJsonDocument::Compact);
        // Drops the closing brace so that the clock part can follow. The head ends after the apps,
        // and the tail, its opening brace turned into a comma, brings the final brace.
        head.chop(1);
        // The text is kept together with the three inputs it was made from; the test above
        // compares those to decide whether it still holds. Anything new that goes into the app
        // part needs a place in both.
        statusApps = StatusApps{model.sources().enabled(), reachSaved(), model.sources().counts(), head};
    }
    const QTimeZone here = zone();
    const Date now = Clock::current().now();
    // The clock text shows whole seconds, so calls within the same second can share it as long as
    // the zone is the same.
    const qint64 second = qint64(std::floor(now.since1970()));
    if (!statusClock || statusClock->second != second || statusClock->zone != here) {
        QByteArray tail = QJsonDocument(QJsonObject{{QStringLiteral("now"), dateTime(now, here)},
                                                    {QStringLiteral("timeZone"), QString::fromUtf8(here.id())}})
                              .toJson(QJsonDocument::Compact);
        // Both keys sort after the app part's, so the two objects joined read exactly as the
        // whole reply written at once; "apps" is always there, so a comma goes between them.
        tail[0] = ',';
        statusClock = StatusClock{second, here, tail};
    }
    // Logged on each call, whether or not the kept texts were used.
    record(agent, QStringLiteral("status"), QStringLiteral("Looked at what Quillory holds"));
    return QString::fromUtf8(statusApps->head + statusClock->tail);
}

QString AgentDesk::search(const AgentGuard &guard, const QJsonObject &args, const QString &agent)
{
    const QString query = text(args, QStringLiteral("query")).trimmed();
    if (query.isEmpty())
        throw Refusal(DeskTexts::noWords);

    // No value means every app, which is different from an empty set, which lets nothing through.
    std::optional<QSet<Source>> only;
    const QJsonValue apps = args.value(QLatin1String("apps"));
    if (apps.isArray() && !apps.toArray().isEmpty()) {
        const QJsonArray keys = apps.toArray();
        // One entry that isn't text sets the whole app filter aside, and the search then covers
        // every app.
        if (std::all_of(keys.begin(), keys.end(), [](const QJsonValue &key) { return key.isString(); })) {
            only.emplace();
            for (const QJsonValue &key : keys) {
                // Unknown names are skipped. If all of them are unknown the set stays empty and
                // the search finds nothing, instead of widening to every app.
                if (const std::optional<Source> source = SourceInfo::fromRaw(key.toString().toLower()))
                    only->insert(*source);
            }
        }
    }

    // The guard works on the candidates already taken, so withheld rows use up places among the
    // 300.
    QList<Item> found = guard.filter(model.index().searchWithGuests(query, candidates));
    if (only)
        found.removeIf([&](const Item &item) { return !only->contains(item.source); });

    record(agent, QStringLiteral("search"),
           QStringLiteral("Searched ") + DeskTexts::quoted(query) + DeskTexts::dot + QString::number(found.size()) + QStringLiteral(" found"));
    // The found number covers every match that passed the filters, while results stops at the
    // limit: 120 matches with no limit given are reported as 120 found and 20 results.
    return json(QJsonObject{{QStringLiteral("found"), int(found.size())},
                            {QStringLiteral("query"), query},
                            {QStringLiteral("results"), summaries(zone(), found, limit(args))}});
}

QString AgentDesk::getItem(const AgentGuard &guard, const QJsonObject &args, const QString &agent)
{
    const std::optional<Item> item = model.index().item(text(args, QStringLiteral("id")));
    // The log tells the user that an attempt was made, but not for which id. The agent gets one
    // refusal for both a missing and a withheld item.
    if (!item || !guard.shows(*item)) {
        record(agent, QStringLiteral("get_item"), QStringLiteral("Asked for an item it can't see"));
        throw Refusal(DeskTexts::noItem);
    }
    record(agent, QStringLiteral("get_item"),
           QStringLiteral("Read ") + DeskTexts::quoted(item->title) + QStringLiteral(" in ") + appName(item->source));
    return json(full(*item, guard));
}

QString AgentDesk::recent(const AgentGuard &guard, const QJsonObject &args, const QString &agent)
{
    const Source source = app(args, QStringLiteral("app"));
    // Must precede the query, so that a closed app is refused and not answered with an empty list.
    readable(source, guard);
    QList<Item> items = guard.filter(model.index().recent({source}, std::nullopt, candidates));
    // An app whose items carry no dates still has something to show.
    if (items.isEmpty())
        items = newestFirst(guard.filter(model.index().all(source)));
    const QJsonArray results = summaries(zone(), items, limit(args));
    // Logs the number of items sent, after the limit, where search() logs the number found.
    record(agent, QStringLiteral("recent"), QStringLiteral("Read the newest in ") + appName(source) + DeskTexts::dot + QString::number(results.size()));
    return json(QJsonObject{{QStringLiteral("app"), rawValue(source)}, {QStringLiteral("results"), results}});
}

QString AgentDesk::agenda(const AgentGuard &guard, const QJsonObject &args, const QString &agent)
{
    const QTimeZone shown = zone();
    const Date now = Clock::current().now();
    const QJsonValue given = args.value(QLatin1String("date"));
    // A date that isn't text is treated as today and not refused; text that can't be read as a
    // date is refused further down.
    const QString word = given.isString() ? given.toString().toLower() : QStringLiteral("today");

    const QDate today = now.toDateTime(shown).date();
    QDate first;
    if (word.isEmpty() || word == QLatin1String("today")) {
        first = today;
    } else if (word == QLatin1String("tomorrow")) {
        first = today.addDays(1);
    } else {
        const std::optional<Agent::ParsedDate> parsed = Agent::parseDate(word, shown);
        if (!parsed)
            throw Refusal(DeskTexts::badDate);
        // Reduced to a calendar day in the user's zone, so the agenda starts at that day's
        // beginning whatever time the agent gave.
        first = parsed->date.toDateTime(shown).date();
    }
    const int days = clamped(whole(args, QStringLiteral("days")).value_or(1), 1, longestAgenda);

    // An app that can't be read doesn't refuse the agenda. Its lists stay empty and its name goes
    // into notIncluded, so the agent can tell a free day from one it may not see.
    const bool calendar = guard.canRead(Source::calendar);
    const bool reminders = guard.canRead(Source::reminders);
    QJsonArray entries;
    for (int i = 0; i < days; ++i) {
        // Adds to the calendar date and then asks for that day's start, which holds on days of 23
        // or 25 hours and where a clock change removes midnight.
        const Date day = Date::fromDateTime(first.addDays(i).startOfDay(shown));
        entries.append(QJsonObject{
            {QStringLiteral("date"), dayText(day, shown)},
            {QStringLiteral("events"), summaries(shown, calendar ? guard.filter(model.days().events(day)) : QList<Item>())},
            {QStringLiteral("reminders"), summaries(shown, reminders ? guard.filter(model.days().reminders(day)) : QList<Item>())},
        });
    }
    QJsonArray notIncluded;
    if (!calendar)
        notIncluded.append(QStringLiteral("Calendar"));
    if (!reminders)
        notIncluded.append(QStringLiteral("Reminders"));
    QJsonObject reply{{QStringLiteral("days"), entries}, {QStringLiteral("timeZone"), QString::fromUtf8(shown.id())}};
    if (!notIncluded.isEmpty())
        reply.insert(QStringLiteral("notIncluded"), notIncluded);

    const Date start = Date::fromDateTime(first.startOfDay(shown));
    // Several days are logged by their number and first date, a single day by how it relates to
    // now.
    record(agent, QStringLiteral("agenda"),
           days > 1 ? QStringLiteral("Read the agenda for ") + QString::number(days) + QStringLiteral(" days from ") + When::monthDay(start)
                    : QStringLiteral("Read the agenda for ") + When::day(start, now));
    return json(reply);
}

QString AgentDesk::person(const AgentGuard &guard, const QJsonObject &args, const QString &agent)
{
    const QString name = text(args, QStringLiteral("name")).trimmed();
    if (name.isEmpty())
        throw Refusal(DeskTexts::noName);
    // Refuses before the lookup, so an agent without access to contacts never gets the answer that
    // no one matches.
    readable(Source::contacts, guard);

    QList<Item> matches = guard.filter(model.index().all(Source::contacts));
    matches.removeIf([&](const Item &contact) { return !contact.title.contains(name, Qt::CaseInsensitive); });
    if (matches.isEmpty()) {
        // A search for someone who isn't there is logged too, with the name that was asked for.
        record(agent, QStringLiteral("person"), QStringLiteral("Looked up ") + DeskTexts::quoted(name) + DeskTexts::dot + QStringLiteral("no one"));
        throw Refusal(DeskTexts::noOne);
    }
    matches = nameMatchOrder(matches, name);
    // A reference into the sorted list, which must not be changed from here on, as the rest of the
    // reply and the log line read through it.
    const Item &found = matches.first();
    // Takes what shares the person's handles in apps other than Contacts. The log counts all of
    // it, though at most 30 items are sent.
    const QList<Item> together = newestFirst(guard.filter(model.index().itemsFor(found.handles, Source::contacts)));

    QJsonObject reply{{QStringLiteral("person"), full(found, guard)}, {QStringLiteral("together"), summaries(zone(), together, togetherSent)}};
    if (matches.size() > 1) {
        QJsonArray others;
        // Starts at 1 because entry 0 is the person. With 15 matches, 10 go out as others and 4
        // are left unsaid.
        for (qsizetype i = 1; i < matches.size() && i <= othersSent; ++i)
            others.append(QJsonObject{{QStringLiteral("id"), matches.at(i).id}, {QStringLiteral("name"), matches.at(i).title}});
        reply.insert(QStringLiteral("others"), others);
    }
    record(agent, QStringLiteral("person"),
           QStringLiteral("Looked up ") + found.title + DeskTexts::dot + QString::number(together.size()) + QStringLiteral(" items"));
    return json(reply);
}

QString AgentDesk::listProjects(const AgentGuard &guard, const QString &agent)
{
    QJsonArray projects;
    for (const Project &project : model.projectBook().projects()) {
        if (guard.privateIDs.contains(project.id))
            continue;
        // The number counts only items the guard lets through, so it agrees with what getProject()
        // lists to the same agent.
        projects.append(QJsonObject{{QStringLiteral("id"), project.id},
                                    {QStringLiteral("items"), int(guard.filter(model.projectBook().projectItems(project.id)).size())},
                                    {QStringLiteral("name"), project.name}});
    }
    record(agent, QStringLiteral("list_projects"), QStringLiteral("Listed ") + counted(projects.size(), "project", "projects"));
    return json(QJsonObject{{QStringLiteral("projects"), projects}});
}

QString AgentDesk::getProject(const AgentGuard &guard, const QJsonObject &args, const QString &agent)
{
    const Project project = visibleProject(guard, text(args, QStringLiteral("id")));
    QJsonArray items;
    for (const Item &item : guard.filter(model.projectBook().projectItems(project.id))) {
        QJsonObject entry = summary(item);
        // Only web addresses are added to a project's entries; an item with another kind of link
        // is listed without it, and full() gives that link when the item is read by itself.
        if (item.url && item.url->startsWith(QLatin1String("http")))
            entry.insert(QStringLiteral("url"), *item.url);
        items.append(entry);
    }
    record(agent, QStringLiteral("get_project"),
           QStringLiteral("Read project ") + DeskTexts::quoted(project.name) + DeskTexts::dot + QString::number(items.size()) +
               QStringLiteral(" items"));
    return json(QJsonObject{{QStringLiteral("id"), project.id}, {QStringLiteral("items"), items}, {QStringLiteral("name"), project.name}});
}
