// Private marks and the lists behind them.
#include "Model/PrivacyGate.h"

#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "ListFormat.h"
#include "Model/DemoState.h"
#include "Model/Handles.h"
#include "Model/Naming.h"
#include "UserAuth.h"

#include <algorithm>

namespace {

// Ids of people start with this; it is what splits the marks into people and other items here.
const QString peoplePrefix = QStringLiteral("contacts:");
const QString notUnmarked = QStringLiteral("Nothing was unmarked. Check the row and try again.");
const QString notMarked = QStringLiteral("Nothing was marked. Check the row and try again.");

// The most people an offer names before it counts the rest.
constexpr qsizetype namedPeople = 3;

QStringList sorted(QStringList texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

QStringList titles(const QList<Item> &items)
{
    QStringList names;
    for (const Item &item : items)
        names.append(item.title);
    return sorted(names);
}

QSet<QString> ids(const QList<Item> &items)
{
    QSet<QString> result;
    for (const Item &item : items)
        result.insert(item.id);
    return result;
}

} // namespace

// Refreshes the held marks after each change, since the filters and the read-back checks below
// look at the held sets and not at the index.
void PrivacyGate::reloadPrivate()
{
    try {
        setPrivateIDs(index.privateIDs());
        const QSet<QString> handles = index.privateHandles();
        setPrivateHandles(handles);
        // The keys are derived from the handles just read, so the two sets must be replaced
        // together: isPrivate() matches on keys alone.
        setPrivateKeys(Handles::keys(QStringList(handles.cbegin(), handles.cend())));
        QSet<QString> people;
        for (const QString &id : privateIDs()) {
            if (id.startsWith(peoplePrefix))
                people.insert(id);
        }
        links.keptPeople(people);
    } catch (const IndexError &error) {
        // Showing what may be private is worse than showing stale marks: keep the marks held.
        qCCritical(IndexOpener::log()).noquote() << "private marks unreadable:" << error.description();
        links.problem(QStringLiteral("Quillory could not read its private marks (") + error.description() + QStringLiteral(")."));
    }
}

// Success is judged differently each way: a mark must read back after the reload, while an unmark
// reports its own result. On both paths, failed or not, the marks are reloaded and `written` is
// called, so the lists follow what the index really holds.
void PrivacyGate::setPrivate(const Item &item, bool on, const std::optional<QSet<QString>> &handingTo)
{
    if (on) {
        index.setPrivate(item.id, true);
        reloadPrivate();
        // The index drops a failed write: only a mark that reads back counts.
        setPrivateProblem(privateIDs().contains(item.id) ? std::nullopt : std::optional<QString>(notMarked));
    } else {
        // Phone sync is told to let go only after the index confirms; a failed unmark leaves the
        // person held.
        if (index.unmark(item.id, handingTo)) {
            links.unmarked(item.id);
            setPrivateProblem(std::nullopt);
        } else {
            setPrivateProblem(notUnmarked);
        }
        reloadPrivate();
    }
    links.written({{}, {item.id}, ContentChange::Kind::privateMark});
}

// Pairs each private person with a count of items found by their handles. A person whose card is
// gone still gets a row, built from the kept handles, so the mark can be seen and undone.
QList<QPair<Item, int>> PrivacyGate::privatePeople() const
{
    const QHash<QString, QStringList> people = index.privatePeople();
    // A hash has no fixed order; sorting the ids keeps the rows in the same place between calls.
    QStringList order = sorted(people.keys());
    QList<QPair<Item, int>> result;
    for (const QString &id : order) {
        const Item person = index.item(id).value_or(
            missingPerson(id, people.value(id), index.cardsTakingOver(id), links.enabled().contains(Source::contacts)));
        // Without handles there is nothing to look up, and the count is 0.
        const int count = person.handles.isEmpty() ? 0 : int(index.itemsFor(person.handles, Source::contacts).size());
        result.append({person, count});
    }
    return result;
}

// The title takes the first case that fits: cards that took the person over, then Contacts being
// on, then off. With handles "b" and "a" kept, no such card and Contacts on, it reads "Not in
// Contacts now: a, b". The handles stay on the item so that privatePeople() can still count by
// them.
Item PrivacyGate::missingPerson(const QString &id, const QStringList &kept, const QList<Item> &now, bool contactsOn)
{
    const QString keptText = kept.isEmpty() ? QStringLiteral("no phone or email kept") : sorted(kept).join(QStringLiteral(", "));
    Item person;
    person.id = id;
    person.source = Source::contacts;
    person.handles = kept;
    if (!now.isEmpty())
        person.title = QStringLiteral("Now in Contacts as ") + ListFormat::conjunction(titles(now));
    else if (contactsOn)
        person.title = QStringLiteral("Not in Contacts now: ") + keptText;
    else
        person.title = QStringLiteral("Contacts is off: ") + keptText;
    return person;
}

// The label names the same cards that the returned ids hold, so what the user agrees to is what
// can be handed on to setPrivate(). The set is empty when no card takes over.
PrivacyGate::UnmarkChoice PrivacyGate::unmarkChoice(const Item &person) const
{
    const QList<Item> cards = index.cardsTakingOver(person.id);
    if (cards.isEmpty())
        return {QStringLiteral("Stop keeping private"), {}};
    return {QStringLiteral("Keep ") + ListFormat::conjunction(titles(cards)) + QStringLiteral(" private instead"), ids(cards)};
}

// Offers to mark the cards that share something with this one; no value means there is nothing to
// offer. The label may shorten the names, but the ids always cover every card.
std::optional<PrivacyGate::KeepTooChoice> PrivacyGate::keepTooChoice(const Item &card) const
{
    const QList<Item> cards = index.cardsSharing(card.id);
    if (cards.isEmpty())
        return std::nullopt;
    QStringList names;
    // A card without a title goes by its first handle.
    for (const Item &other : cards)
        names.append(!other.title.isEmpty() ? other.title : Naming::pretty(other.handles.value(0)));
    names = sorted(names);
    // Sorted before the cut, so the same names are shown each time: five cards give the first
    // three names and "2 more".
    if (names.size() > namedPeople) {
        const qsizetype others = names.size() - namedPeople;
        names = names.mid(0, namedPeople);
        names.append(QString::number(others) + QStringLiteral(" more"));
    }
    return KeepTooChoice{QStringLiteral("Keep ") + ListFormat::conjunction(names) + QStringLiteral(" private too"), ids(cards)};
}

// Marks the offered people that still have an item in the index; other ids are dropped. One mark
// that reads back is enough to clear the problem, while an empty selection counts as nothing
// marked.
void PrivacyGate::keepPrivateToo(const QSet<QString> &ids)
{
    QStringList marking;
    for (const QString &id : ids) {
        if (id.startsWith(peoplePrefix) && index.item(id))
            marking.append(id);
    }
    for (const QString &id : std::as_const(marking))
        index.setPrivate(id, true);
    reloadPrivate();
    // Only marks that read back count as made.
    const bool anyHeld = std::any_of(marking.cbegin(), marking.cend(), [&](const QString &id) { return privateIDs().contains(id); });
    setPrivateProblem(anyHeld ? std::nullopt : std::optional<QString>(notMarked));
    links.written({{}, QSet<QString>(marking.cbegin(), marking.cend()), ContentChange::Kind::privateMark});
}

// A marked id with no item in the index is left out, as there is nothing to show for it.
QList<Item> PrivacyGate::privateItems() const
{
    QList<Item> items;
    for (const QString &id : privateIDs()) {
        if (id.startsWith(peoplePrefix))
            continue;
        if (const std::optional<Item> item = index.item(id))
            items.append(*item);
    }
    // Items without a date compare as the distant past and so come last.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        return a.when().value_or(Date::distantPast()) > b.when().value_or(Date::distantPast());
    });
    return items;
}

// In demo mode the request is counted and the prepared answer returned, with no system prompt.
// Where the system cannot ask at all the answer is no, so private items stay hidden.
QCoro::Task<bool> PrivacyGate::verify(QString reason)
{
    if (demo) {
        ++demoState.demoVerifyAsked;
        co_return demoState.demoVerifyPasses;
    }
    UserAuth &auth = UserAuth::current();
    if (!auth.canEvaluate())
        co_return false;
    QCoro::Task<bool> asking = auth.evaluate(std::move(reason));
    co_return co_await asking;
}
