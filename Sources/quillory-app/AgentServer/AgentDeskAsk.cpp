// The Ask assistant's entries: the user's own assistant reads every connected app, unbound by
// the reach the user gives outside agents, and never sees what the desk keeps from them.
#include "AgentServer/AgentDesk.h"

#include "AgentServer/DeskTexts.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/DayQueries.h"
#include "Model/PrivacyGate.h"
#include "Model/Refusal.h"
#include "Model/SourceStatus.h"

namespace {

// Rows asked of the index before the guard and the app choice drop some, so a find can return
// fewer than this.
constexpr int searched = 300;
constexpr int dated = 100;
constexpr int othersGiven = 5;

} // namespace

// Builds a fresh guard on each call, so a change to the connected apps or the private ids counts
// from the next question on. The reach saved for outside agents isn't read here: an app gets write
// if Agent::writable() names it and read otherwise. The entries below call this before touching
// the index, so a hidden model refuses them all.
AgentGuard AgentDesk::askGate() const
{
    if (model.hidden())
        throw Refusal(DeskTexts::hiddenNow);
    const QSet<Source> writable = Agent::writable();
    QHash<Source, Reach> reaches;
    for (Source app : SourceInfo::allCases())
        reaches.insert(app, writable.contains(app) ? Reach::write : Reach::read);
    return AgentGuard(reaches, model.sources().enabled(), model.privacy().privateIDs(), model.privacy().privateHandles());
}

QList<Item> AgentDesk::askFind(const QString &words, std::optional<Source> in) const
{
    const AgentGuard guard = askGate();
    QList<Item> found = guard.filter(model.index().searchWithGuests(words, searched));
    // The app choice comes after the search, so a rare app can be crowded out of the 300 rows by
    // others.
    if (in)
        found.removeIf([&](const Item &item) { return item.source != *in; });
    return found;
}

QList<AgentDesk::AskDay> AgentDesk::askDays(Date from, int count) const
{
    const AgentGuard guard = askGate();
    const QTimeZone shown = zone();
    const QDate first = from.toDateTime(shown).date();
    const bool calendar = guard.canRead(Source::calendar);
    const bool reminders = guard.canRead(Source::reminders);
    QList<AskDay> days;
    for (int i = 0; i < count; ++i) {
        // Each day starts from its own calendar date, not from the last one plus 24 hours, so a
        // clock change doesn't shift later days. A day with nothing in it is still appended, and a
        // count of zero gives an empty list.
        const Date day = Date::fromDateTime(first.addDays(i).startOfDay(shown));
        QList<Item> items;
        if (calendar)
            items += guard.filter(model.days().events(day));
        if (reminders)
            items += guard.filter(model.days().reminders(day));
        days.append({day, items});
    }
    return days;
}

std::optional<AgentDesk::AskPerson> AgentDesk::askPerson(const QString &name) const
{
    const AgentGuard guard = askGate();
    // Nothing comes back both when contacts can't be read and when no title holds the name, so a
    // caller can't tell the two apart.
    if (!guard.canRead(Source::contacts))
        return std::nullopt;
    QList<Item> candidates = guard.filter(model.index().all(Source::contacts));
    candidates.removeIf([&](const Item &contact) { return !contact.title.contains(name, Qt::CaseInsensitive); });
    if (candidates.isEmpty())
        return std::nullopt;
    candidates = nameMatchOrder(candidates, name);
    // With 8 matches the first is the person, the next 5 are the others and the last 2 are
    // dropped. The sort above has to come first, since position alone decides who is who.
    AskPerson person{candidates.first(), candidates.mid(1, othersGiven), {}};
    person.together = newestFirst(guard.filter(model.index().itemsFor(person.who.handles, Source::contacts)));
    return person;
}

QList<Item> AgentDesk::askLatest(Source app) const
{
    const AgentGuard guard = askGate();
    const QList<Item> items = guard.filter(model.index().recent({app}, std::nullopt, dated));
    if (!items.isEmpty())
        return items;
    // An app whose items carry no dates still has something to give.
    return newestFirst(guard.filter(model.index().all(app)));
}

std::optional<Item> AgentDesk::askItem(const QString &id) const
{
    const AgentGuard guard = askGate();
    const std::optional<Item> item = model.index().item(id);
    // An id that doesn't exist and one the guard withholds give the same empty answer.
    if (!item || !guard.shows(*item))
        return std::nullopt;
    return item;
}
