/*
 * Remembers which items had been sent, so that items which had not been can be marked private
 * before their source travels again. begin() builds the hold from the sent ledger, the people file
 * and any older hold, and writes it to one JSON file that load() reads back. restore() then works
 * through the sources and notes each finished one in `restored`; unrestored(), waiting(),
 * finished() and turnOffAtResume() derive their answers from that. Changes made by restore() and
 * forget() live in the object only until save() is called.
 */
#include "CloudSync/CloudHold.h"

#include "CloudSync/Cloud.h"
#include "CloudSync/CloudFiles.h"
#include "CloudSync/SyncFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Anything that isn't an array comes back as an object, so callers still have to check the shape.
std::optional<QJsonValue> parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isArray())
        return document.array();
    return document.object();
}

// One element that isn't a text refuses the whole list; skipping it would silently shorten the
// list.
std::optional<QStringList> texts(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

QStringList sortedUnique(QStringList list)
{
    // std::unique drops only neighbouring duplicates, so the sort must come first: b, a, b becomes
    // a, b.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// The people file as a list of texts; none when it is missing or holds anything else.
std::optional<QStringList> readPeople(const QString &folder)
{
    const SyncFile::Read file = SyncFile::read(CloudHold::peopleFile(folder));
    if (!file.bytes)
        return std::nullopt;
    const std::optional<QJsonValue> value = parse(*file.bytes);
    return value ? texts(*value) : std::nullopt;
}

std::optional<CloudHold> decodeHold(const QByteArray &bytes)
{
    const std::optional<QJsonValue> value = parse(bytes);
    return value ? CloudHold::fromJson(*value) : std::nullopt;
}

// True for an empty list, so a source with nothing to mark counts as done in restore().
bool holdsAll(const QSet<QString> &set, const QStringList &ids)
{
    return std::all_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return set.contains(id); });
}

// The distinct ids that were not in set.
qsizetype newlyIn(const QStringList &ids, const QSet<QString> &set)
{
    // A set, so that repeated ids count once: a, a, b against a set holding b gives 1.
    QSet<QString> fresh;
    for (const QString &id : ids)
        if (!set.contains(id))
            fresh.insert(id);
    return fresh.size();
}

void markMissing(const CloudHold::Marks &marks, const QStringList &ids, const QSet<QString> &privateIDs)
{
    for (const QString &id : ids)
        if (!privateIDs.contains(id))
            marks.markPrivate(id);
}

} // namespace

// The sources that depend on the people list: while the hold is paused, restore() leaves them
// alone until peopleBack().
QList<Source> CloudHold::byPerson()
{
    return {Source::mail, Source::messages, Source::calls};
}

QString CloudHold::url(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("cloud-hold.json"));
}

QString CloudHold::peopleFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("cloud-people.json"));
}

// Merges three inputs into a fresh hold: the people file, what an older hold had left open, and
// the ledger. `paused`, `restored` and `unfound` are not carried over from the older hold. An
// input that exists but can't be read throws, while one that reads but makes no sense sets
// `blind`.
void CloudHold::begin(const QString &folder)
{
    const std::optional<QStringList> filePeople = readPeople(folder);
    CloudHold hold;
    hold.people = filePeople;

    const SyncFile::Read holdFile = SyncFile::read(url(folder));
    // Going on would overwrite a hold whose content is still unknown.
    if (holdFile.unreadable())
        throw Failure(readFailure);
    if (holdFile.bytes) {
        if (const std::optional<CloudHold> old = decodeHold(*holdFile.bytes)) {
            // Keep what the old hold had not restored yet.
            QSet<QString> open;
            for (Source source : old->unrestored())
                open.insert(rawValue(source));
            // Entries of sources already restored stay behind; for those only the current ledger
            // counts.
            for (auto it = old->before.sent.cbegin(); it != old->before.sent.cend(); ++it)
                if (open.contains(it->source))
                    hold.before.sent.insert(it.key(), *it);
            hold.blind = old->blind;
            // People the old hold knew of and had not restored are still to be marked; when it
            // never knew them, today's list may lack those the earlier rebuild lost.
            const bool peopleBack = old->restored.contains(peopleEntry);
            // With a, b still open in the old hold and b, c in the file, the result is a, b, c.
            // Had the old hold restored its people, it would be b, c. Without a people file, or
            // with an old list that was never known, the list stays unknown.
            if ((old->people || peopleBack) && filePeople)
                hold.people = sortedUnique(*filePeople + (peopleBack ? QStringList() : old->people.value_or(QStringList())));
            else
                hold.people = std::nullopt;
        } else {
            // What the old hold kept is lost, so the new one must say that it doesn't know
            // everything.
            hold.blind = true;
        }
    }

    // Read after the old hold, so that ledger entries replace carried ones with the same key, and
    // records being deleted also remove them.
    const SyncFile::Read ledgerFile = SyncFile::read(CloudFiles{folder}.sent());
    if (ledgerFile.unreadable())
        throw Failure(ledgerFailure);
    if (ledgerFile.bytes) {
        const std::optional<QJsonValue> value = parse(*ledgerFile.bytes);
        if (const std::optional<CloudLedger> ledger = value ? CloudLedger::fromJson(*value) : std::nullopt) {
            // A record on its way out is no record the phone keeps: its item was made private
            // or went, and must not come back as held.
            for (auto it = ledger->sent.cbegin(); it != ledger->sent.cend(); ++it) {
                if (it->digest == CloudLedger::deletingDigest)
                    hold.before.sent.remove(it.key());
                else
                    hold.before.sent.insert(it.key(), *it);
            }
        } else
            hold.blind = true;
    } else if (!holdFile.exists) {
        // Nothing was ever sent, so nothing needs holding.
        return;
    }

    // The only write of the hold, so the failures above leave an existing file as it was.
    if (!hold.save(folder))
        throw Failure(writeFailure);
}

// None means there is no hold. A file that can't be read or decoded gives a blind hold instead,
// for which turnOffAtResume() names every travelling source that isn't off already.
std::optional<CloudHold> CloudHold::load(const QString &folder)
{
    const SyncFile::Read file = SyncFile::read(url(folder));
    if (!file.exists)
        return std::nullopt;
    if (file.bytes)
        if (std::optional<CloudHold> hold = decodeHold(*file.bytes))
            return hold;
    CloudHold unknown;
    unknown.blind = true;
    return unknown;
}

bool CloudHold::end(const QString &folder)
{
    return SyncFile::remove(url(folder));
}

CloudHold::PeopleSave CloudHold::savePeople(const QStringList &ids, const QString &folder)
{
    // The permissions are set only on a folder made here; one that exists keeps its own.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    const QByteArray bytes = QJsonDocument(QJsonArray::fromStringList(sorted)).toJson(QJsonDocument::Compact);
    if (SyncFile::write(peopleFile(folder), bytes))
        return PeopleSave::saved;
    // An outdated list would be taken for the truth, while a missing one reads as unknown, so the
    // old file goes when the new one can't be written. `stale` means that even the removal failed.
    return SyncFile::remove(peopleFile(folder)) ? PeopleSave::removed : PeopleSave::stale;
}

bool CloudHold::save(const QString &folder) const
{
    return SyncFile::write(url(folder), QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

// The sources with at least one sent entry that restore() hasn't finished, in the order of
// Cloud::travelling().
QList<Source> CloudHold::unrestored() const
{
    QSet<QString> held;
    for (const CloudLedger::Entry &entry : before.sent)
        held.insert(entry.source);
    QList<Source> open;
    for (Source source : Cloud::travelling()) {
        const QString key = rawValue(source);
        if (held.contains(key) && !restored.contains(key))
            open.append(source);
    }
    return open;
}

QList<Source> CloudHold::waiting(const QSet<Source> &offForPhone) const
{
    // Not the same question as peopleBack(): here a known list with nobody counted as unfound is
    // enough, even if its people are still to be marked.
    const bool peopleSettled = people && unfound <= 0;
    const QList<Source> personal = byPerson();
    QList<Source> open;
    for (Source source : unrestored()) {
        if (offForPhone.contains(source))
            continue;
        if (paused && !peopleSettled && personal.contains(source))
            continue;
        open.append(source);
    }
    return open;
}

// Empty both when the people are done and when the list is unknown; peopleBack() tells the two
// apart.
QStringList CloudHold::peopleToMark() const
{
    if (restored.contains(peopleEntry))
        return {};
    return people.value_or(QStringList());
}

// An empty list counts as back, there being nobody to mark; an unknown list doesn't.
bool CloudHold::peopleBack() const
{
    return restored.contains(peopleEntry) || (people && people->isEmpty());
}

// A paused hold is never finished. An unknown people list doesn't keep it open, since
// peopleToMark() is empty then.
bool CloudHold::finished() const
{
    return !paused && unrestored().isEmpty() && peopleToMark().isEmpty();
}

// Unlike unrestored(), this includes sources that have been restored already.
QList<Source> CloudHold::heldByPerson() const
{
    QSet<QString> held;
    for (const CloudLedger::Entry &entry : before.sent)
        held.insert(entry.source);
    QList<Source> apps;
    for (Source source : byPerson())
        if (held.contains(rawValue(source)))
            apps.append(source);
    return apps;
}

bool CloudHold::forget(const QString &personID)
{
    if (!people || !people->contains(personID))
        return false;
    people->removeAll(personID);
    // With nobody left on the list no one can be missing. While others remain, the count stands
    // until the next restore().
    if (people->isEmpty())
        unfound = 0;
    return true;
}

// Gives the ids that the hold has no sent entry for under this source, in their given order: with
// a and b sent, the list a, b, c gives c.
QStringList CloudHold::keepPrivate(Source source, const QStringList &ids) const
{
    const QString key = rawValue(source);
    QSet<QString> onPhone;
    for (const CloudLedger::Entry &entry : before.sent)
        if (entry.source == key)
            onPhone.insert(entry.itemID);
    QStringList keep;
    for (const QString &id : ids)
        if (!onPhone.contains(id))
            keep.append(id);
    return keep;
}

// Marks in two steps, people first and then source by source, and may be called again until all is
// done. Each step reads the private ids back after marking and closes only if every mark took;
// otherwise it stays open, and a repeat skips what is private already.
CloudHold::Restored CloudHold::restore(const Marks &marks, const QSet<Source> &enabled,
                                       const QSet<Source> &readInFull)
{
    Restored result;
    // Both are needed: items absent from a partial read would stay unmarked although their source
    // was noted as restored.
    const auto readable = [&](Source source) { return enabled.contains(source) && readInFull.contains(source); };

    const QStringList list = peopleToMark();
    if (!list.isEmpty() && readable(Source::contacts)) {
        const QStringList contactIDs = marks.ids(Source::contacts);
        const QSet<QString> present(contactIDs.cbegin(), contactIDs.cend());
        QStringList found;
        for (const QString &id : list)
            if (present.contains(id))
                found.append(id);
        const QSet<QString> privateBefore = marks.privateIDs();
        markMissing(marks, found, privateBefore);
        // With no Contacts items at all the read can't tell who is missing.
        if (!contactIDs.isEmpty() && holdsAll(marks.privateIDs(), found)) {
            result.people = newlyIn(found, privateBefore);
            const qsizetype nowUnfound = list.size() - found.size();
            // With 5 people listed and 4 found, `unfound` becomes 1. While paused the people stay
            // open, so that a later pass can find the fifth; otherwise the step closes with the 4.
            if (nowUnfound == 0 || !paused)
                restored.insert(peopleEntry);
            result.changed = result.people > 0 || nowUnfound != unfound || restored.contains(peopleEntry);
            unfound = nowUnfound;
        }
    }

    // Worked out after the people step, so a pass that completes the people can go on to these
    // sources at once.
    const bool personalBlocked = paused && !peopleBack();
    const QList<Source> personal = byPerson();
    for (Source source : unrestored()) {
        if (!readable(source) || (personalBlocked && personal.contains(source)))
            continue;
        const QStringList ids = marks.ids(source);
        // An empty read gives nothing to mark, and closing the source now would miss items that
        // show up later.
        if (ids.isEmpty())
            continue;
        const QStringList toMark = keepPrivate(source, ids);
        const QSet<QString> privateBefore = marks.privateIDs();
        markMissing(marks, toMark, privateBefore);
        if (!holdsAll(marks.privateIDs(), toMark))
            continue;
        result.items += newlyIn(toMark, privateBefore);
        restored.insert(rawValue(source));
        result.changed = true;
    }
    return result;
}

// Names the sources that must not travel yet: all of them for a blind hold, the byPerson() ones
// while the people aren't back, and unrestored ones that are enabled or have sent entries. So an
// enabled source that never sent anything is turned off too.
QList<Source> CloudHold::turnOffAtResume(const QSet<Source> &enabled, const QSet<Source> &offForPhone) const
{
    QSet<QString> held;
    for (const CloudLedger::Entry &entry : before.sent)
        held.insert(entry.source);
    const bool back = peopleBack();
    const QList<Source> personal = byPerson();
    QList<Source> off;
    for (Source source : Cloud::travelling()) {
        if (offForPhone.contains(source))
            continue;
        const QString key = rawValue(source);
        if (blind || (!back && personal.contains(source))
            || (!restored.contains(key) && (enabled.contains(source) || held.contains(key))))
            off.append(source);
    }
    return off;
}

QJsonObject CloudHold::toJson() const
{
    QStringList back(restored.cbegin(), restored.cend());
    // A QSet has no stable order; sorting makes the same set give the same text.
    std::sort(back.begin(), back.end());
    QJsonObject object{{QStringLiteral("before"), before.toJson()},
                       {QStringLiteral("paused"), paused},
                       {QStringLiteral("restored"), QJsonArray::fromStringList(back)},
                       {QStringLiteral("blind"), blind},
                       {QStringLiteral("unfound"), qint64(unfound)}};
    // The key is left out for an unknown list and written as an empty array for a known empty one,
    // a difference fromJson() keeps.
    if (people)
        object.insert(QStringLiteral("people"), QJsonArray::fromStringList(*people));
    return object;
}

// Only "before" is required. A key of the wrong type refuses the whole hold, which load() and
// begin() answer with a blind one, so no half-read hold is used.
std::optional<CloudHold> CloudHold::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<CloudLedger> before = CloudLedger::fromJson(object.value(QStringLiteral("before")));
    if (!before)
        return std::nullopt;
    CloudHold hold;
    hold.before = *before;

    // Absent and null keys take the value a new hold starts from.
    const auto given = [&](const char *key) -> std::optional<QJsonValue> {
        const QJsonValue field = object.value(QLatin1String(key));
        if (field.isUndefined() || field.isNull())
            return std::nullopt;
        return field;
    };
    if (const auto paused = given("paused")) {
        if (!paused->isBool())
            return std::nullopt;
        hold.paused = paused->toBool();
    }
    if (const auto restored = given("restored")) {
        const std::optional<QStringList> keys = texts(*restored);
        if (!keys)
            return std::nullopt;
        hold.restored = QSet<QString>(keys->cbegin(), keys->cend());
    }
    if (const auto people = given("people")) {
        hold.people = texts(*people);
        if (!hold.people)
            return std::nullopt;
    }
    if (const auto blind = given("blind")) {
        if (!blind->isBool())
            return std::nullopt;
        hold.blind = blind->toBool();
    }
    if (const auto unfound = given("unfound")) {
        const double number = unfound->toDouble();
        if (!unfound->isDouble() || number != std::trunc(number) || std::abs(number) > 1e15)
            return std::nullopt;
        hold.unfound = qsizetype(number);
    }
    return hold;
}
