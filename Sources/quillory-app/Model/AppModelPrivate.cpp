// Private marks, the lists behind them, and the timed unlock that shows private items.
#include "Model/AppModel.h"

#include "Clock.h"
#include "Defaults.h"
#include "ListFormat.h"
#include "Model/DemoState.h"
#include "Model/Handles.h"
#include "Model/Naming.h"
#include "Model/PhoneSync.h"
#include "Model/PrivacyGate.h"
#include "UserAuth.h"

#include <algorithm>

namespace {

// Makes and removes private marks, describes what is marked, and asks the user to prove who they
// are. The marks live in the index, while the gate holds the ids that the lists here read. A
// change is therefore written to the index first, and reloadPrivate() runs before the gate is
// asked whether a mark held. After that the counts, the revision and the push to the phone follow,
// also when the change failed.
const QString peoplePrefix = QStringLiteral("contacts:");
const QString notUnmarked = QStringLiteral("Nothing was unmarked. Check the row and try again.");
const QString notMarked = QStringLiteral("Nothing was marked. Check the row and try again.");

// The most people an offer names before it counts the rest.
constexpr qsizetype namedPeople = 3;

// Takes the list by value, so the caller's own list keeps its order. QString compares by code unit
// here, not by language: "Zoe" comes before "anna".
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

// The argument handingTo matters only when a mark is taken off: it goes to index().unmark() and is
// ignored when marking.
void AppModel::setPrivate(const Item &item, bool on, const std::optional<QSet<QString>> &handingTo)
{
    if (on) {
        index().setPrivate(item.id, true);
        reloadPrivate();
        // The index drops a failed write: only a mark that reads back counts.
        gate->setPrivateProblem(gate->privateIDs().contains(item.id) ? std::nullopt : std::optional<QString>(notMarked));
    } else {
        // Unlike marking, unmarking reports its own result, so success is judged by the return
        // value and not by reading back.
        if (index().unmark(item.id, handingTo)) {
            // The phone lets go of the person only once the unmark succeeded; after a failure its
            // hold stays.
            phone->forgetHeldPerson(item.id);
            gate->setPrivateProblem(std::nullopt);
        } else {
            gate->setPrivateProblem(notUnmarked);
        }
        // Runs after a failed unmark too, so the gate ends up with what the index holds.
        reloadPrivate();
    }
    refreshCounts();
    bumpRevision({{}, {item.id}, ContentChange::Kind::privateMark});
    phone->scheduleCloudPush(3);
}

QList<QPair<Item, int>> AppModel::privatePeople() const
{
    const QHash<QString, QStringList> people = index().privatePeople();
    // A hash has no fixed order; sorting by id keeps the rows in the same places from one call to
    // the next.
    QStringList order = sorted(people.keys());
    QList<QPair<Item, int>> result;
    for (const QString &id : order) {
        const Item person = index().item(id).value_or(
            missingPerson(id, people.value(id), index().cardsTakingOver(id), enabled().contains(Source::contacts)));
        // Without handles there is nothing to match, so the count is zero and the index is not
        // asked.
        const int count = person.handles.isEmpty() ? 0 : int(index().itemsFor(person.handles, Source::contacts).size());
        result.append({person, count});
    }
    return result;
}

// Builds a row for a marked person who has no card in the index. Cards that took over win over the
// other two titles, even with Contacts off. Kept handles "555 2" and "555 1" with Contacts on and
// no such card give "Not in Contacts now: 555 1, 555 2".
Item AppModel::missingPerson(const QString &id, const QStringList &kept, const QList<Item> &now, bool contactsOn)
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

// The label and the ids come from the same cards, so the words name exactly those whose ids are
// returned. With no card taking over, the set is empty.
AppModel::UnmarkChoice AppModel::unmarkChoice(const Item &person) const
{
    const QList<Item> cards = index().cardsTakingOver(person.id);
    if (cards.isEmpty())
        return {QStringLiteral("Stop keeping private"), {}};
    return {QStringLiteral("Keep ") + ListFormat::conjunction(titles(cards)) + QStringLiteral(" private instead"), ids(cards)};
}

std::optional<AppModel::KeepTooChoice> AppModel::keepTooChoice(const Item &card) const
{
    const QList<Item> cards = index().cardsSharing(card.id);
    if (cards.isEmpty())
        return std::nullopt;
    // A card without a title goes by its first handle. value(0) gives an empty string when there
    // are no handles, where indexing would fail.
    QStringList names;
    for (const Item &other : cards)
        names.append(!other.title.isEmpty() ? other.title : Naming::pretty(other.handles.value(0)));
    names = sorted(names);
    // Five names Ann, Ben, Cat, Dan and Eve leave others at 2: the first three stay and "2 more"
    // is added. It is added after sorting, so it stays last. The returned ids still cover all five
    // cards.
    if (names.size() > namedPeople) {
        const qsizetype others = names.size() - namedPeople;
        names = names.mid(0, namedPeople);
        names.append(QString::number(others) + QStringLiteral(" more"));
    }
    return KeepTooChoice{QStringLiteral("Keep ") + ListFormat::conjunction(names) + QStringLiteral(" private too"), ids(cards)};
}

void AppModel::keepPrivateToo(const QSet<QString> &ids)
{
    // Ids that are not people, or whose card has left the index, are passed over.
    QStringList marking;
    for (const QString &id : ids) {
        if (id.startsWith(peoplePrefix) && index().item(id))
            marking.append(id);
    }
    for (const QString &id : std::as_const(marking))
        index().setPrivate(id, true);
    reloadPrivate();
    // Only marks that read back count as made.
    const bool anyHeld = std::any_of(marking.cbegin(), marking.cend(), [&](const QString &id) { return gate->privateIDs().contains(id); });
    // One mark that held is enough to clear the problem. With nothing to mark, any_of is false and
    // the problem is set.
    gate->setPrivateProblem(anyHeld ? std::nullopt : std::optional<QString>(notMarked));
    refreshCounts();
    bumpRevision({{}, QSet<QString>(marking.cbegin(), marking.cend()), ContentChange::Kind::privateMark});
    phone->scheduleCloudPush(3);
}

// Leaves out people, which privatePeople() lists, and marked ids that find no item in the index.
QList<Item> AppModel::privateItems() const
{
    QList<Item> items;
    for (const QString &id : gate->privateIDs()) {
        if (id.startsWith(peoplePrefix))
            continue;
        if (const std::optional<Item> item = index().item(id))
            items.append(*item);
    }
    // Newest first. An item without a date counts as the distant past and so comes last; equal
    // dates keep the order in which the ids were read.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        return a.when().value_or(Date::distantPast()) > b.when().value_or(Date::distantPast());
    });
    return items;
}

// A demo run answers from its own state and counts the question, without asking the system. The
// reason comes by value, so the coroutine has its own copy while it waits. False means refused as
// well as unable to ask.
QCoro::Task<bool> AppModel::verify(QString reason)
{
    if (demo()) {
        ++demoOnly->demoVerifyAsked;
        co_return demoOnly->demoVerifyPasses;
    }
    UserAuth &auth = UserAuth::current();
    if (!auth.canEvaluate())
        co_return false;
    QCoro::Task<bool> asking = auth.evaluate(std::move(reason));
    co_return co_await asking;
}
