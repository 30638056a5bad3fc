// The app's side of the sync hold after an index rebuild: what it waits for, putting private
// marks back as apps are read again, and resuming.
#include "Model/PhoneSync.h"

#include "Index/Index.h"
#include "ListFormat.h"
#include "Model/CloudLink.h"
#include "Model/ConnectedApps.h"
#include "Model/IndexUpkeep.h"
#include "Model/Notices.h"
#include "Model/PrivacyGate.h"

#include <QDir>
#include <QLocale>

#include <algorithm>

namespace {

const QString saveFailed = QStringLiteral("Quillory couldn't save that your private marks came back, so the next time it "
                                          "opens it marks those items private again.");
const QString resumeFailed = QStringLiteral("Quillory couldn't save that sync may resume. Try again in a moment.");
const QString forgetFailed = QStringLiteral("Quillory couldn't save that you unmarked them, so the next time it opens it "
                                            "may keep them private again.");
// Also handed to withdraw in keepPeople, so both calls have to use this same text for the notice
// to go away again.
const QString peopleStale =
    QStringLiteral("Quillory couldn't update its list of who you marked private, so if it ever rebuilds its index some of "
                   "them might not stay private. It tries again when your private marks or Contacts change.");
// Joined straight onto "wasn't" or "weren't", so the leading space has to stay.
const QString unfoundEnding =
    QStringLiteral(" found in Contacts, so Quillory can't tell which mail, messages and calls are theirs.");

QString names(const QList<Source> &sources)
{
    QStringList list;
    for (Source source : sources)
        list.append(appName(source));
    return ListFormat::conjunction(list);
}

// Grouped as the user's locale does it: 1200 becomes "1,200" in US English.
QString number(qsizetype value)
{
    return QLocale().toString(qint64(value));
}

} // namespace

QList<Source> PhoneSync::holdWaiting() const
{
    return cloudHold() ? cloudHold()->waiting(syncOff()) : QList<Source>();
}

// True only while the hold is paused, still has people to mark, and at least one app held because
// of a person is among those waiting. An app held for other reasons doesn't count.
bool PhoneSync::holdWaitsOnContacts() const
{
    if (!cloudHold() || !cloudHold()->paused || cloudHold()->peopleToMark().isEmpty())
        return false;
    const QList<Source> waiting = holdWaiting();
    const QList<Source> personal = cloudHold()->heldByPerson();
    return std::any_of(personal.cbegin(), personal.cend(), [&](Source source) { return waiting.contains(source); });
}

QList<Source> PhoneSync::resumeTurnsOff() const
{
    return cloudHold() ? cloudHold()->turnOffAtResume(apps.connected(), syncOff()) : QList<Source>();
}

// Builds the note from up to three sentences, in the order waiting, people not found, what
// resuming turns off. A hold that isn't paused gives only the waiting part, with the promise that
// nothing of theirs is sent. For example, a paused hold with nothing waiting, two people unfound
// and nothing to turn off yields just "2 people you marked private weren't found in Contacts,
// ..."; with nobody unfound either, there is no note.
std::optional<QString> PhoneSync::holdNote() const
{
    if (!cloudHold())
        return std::nullopt;
    const CloudHold &hold = *cloudHold();
    QStringList lines;
    const QList<Source> waiting = holdWaiting();
    if (!waiting.isEmpty()) {
        lines.append(QStringLiteral("Waiting for ") + names(waiting) + QStringLiteral(" to be read again") +
                     (holdWaitsOnContacts() ? QStringLiteral(", and Contacts first, so people you marked private stay private")
                                            : QString()) +
                     QLatin1Char('.'));
    }
    if (hold.paused) {
        if (hold.unfound == 1)
            lines.append(QStringLiteral("1 person you marked private wasn't") + unfoundEnding);
        else if (hold.unfound >= 2)
            lines.append(number(hold.unfound) + QStringLiteral(" people you marked private weren't") + unfoundEnding);
        const QList<Source> turnsOff = resumeTurnsOff();
        if (!turnsOff.isEmpty()) {
            lines.append(QStringLiteral("Resuming now turns off Show on iPhone for ") + names(turnsOff) +
                         QStringLiteral(", whose private marks aren't back yet, and your iPhone removes theirs."));
        }
    } else if (!waiting.isEmpty()) {
        lines.append(QStringLiteral("Nothing of theirs goes to your iPhone until then."));
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(QLatin1Char(' '));
}

// Needs cloudFolder to be set, which the callers check first. A finished hold whose ending fails
// falls through to the save below, so it stays in force and the result tells whether at least its
// new state was stored.
bool PhoneSync::keepHold(const CloudHold &hold)
{
    const QString folder = QDir(*cloudFolder).filePath(QStringLiteral("cloud"));
    if (hold.finished() && CloudHold::end(folder)) {
        setCloudHold(std::nullopt);
        return true;
    }
    const bool saved = hold.save(folder);
    // The changed hold counts for this run even when saving failed; the caller learns of the
    // failure from the result and tells the user.
    setCloudHold(hold);
    return saved;
}

void PhoneSync::restoreHeldMarks()
{
    if (!cloudHold() || standIn || !cloudFolder)
        return;
    // The work is done on a copy, and keepHold puts it in place, so observers never see a
    // half-restored hold.
    CloudHold hold = *cloudHold();
    CloudHold::Marks marks;
    marks.ids = [this](Source source) {
        QStringList ids;
        for (const Item &item : index.items("source=? ORDER BY title", {rawValue(source)}))
            ids.append(item.id);
        return ids;
    };
    marks.privateIDs = [this] {
        // A failed read counts as nothing marked, so the app stays held.
        try {
            return index.privateIDs();
        } catch (const IndexError &) {
            return QSet<QString>();
        }
    };
    marks.markPrivate = [this](const QString &id) { index.setPrivate(id, true); };
    // Restoring looks up items and sets marks through the three callbacks above, and is told which
    // apps are connected and which have been read in full. When it reports no change, nothing is
    // saved and no notice appears.
    const CloudHold::Restored restored = hold.restore(marks, apps.connected(), apps.readInFull());
    if (!restored.changed)
        return;
    const bool saved = keepHold(hold);
    // Done whether or not the save worked, since the marks in the index may already have changed
    // and the private set, the counts and the views have to follow them.
    upkeep.reloadPrivate();
    upkeep.refreshCounts();
    upkeep.bumpRevision();
    if (!saved)
        notices.tell(saveFailed);
    else if (const std::optional<QString> line = keptLine(restored.items, restored.people))
        notices.tell(*line);
}

// Resuming takes two stored changes: the switches of apps whose marks aren't back go off, then the
// hold ends or is saved as no longer paused. If the second fails, the first is undone and the hold
// stays paused.
void PhoneSync::resumeAfterRebuild()
{
    if (!cloudHold() || !cloudHold()->paused || syncBusy() || !cloudFolder)
        return;
    const SourceSet before = syncOff();
    // Worked out before the switches change, because resumeTurnsOff itself depends on which apps
    // are off. The same list then serves the notice at the end.
    const QList<Source> turnedOff = resumeTurnsOff();
    SourceSet off = before;
    for (Source source : turnedOff)
        off.insert(source);
    // The switches go off before the hold lets go. The other way round, a run that ended in
    // between would leave sync resumed with these apps still on and their private marks missing.
    setSyncOff(off);
    saveSyncOff();

    CloudHold hold = *cloudHold();
    hold.paused = false;
    const QString folder = QDir(*cloudFolder).filePath(QStringLiteral("cloud"));
    if (hold.finished() && CloudHold::end(folder)) {
        setCloudHold(std::nullopt);
    } else if (hold.save(folder)) {
        setCloudHold(hold);
    } else {
        // Only the copy was unpaused, so cloudHold still holds the paused state and putting the
        // switches back restores everything as it was.
        setSyncOff(before);
        saveSyncOff();
        notices.tell(resumeFailed);
        return;
    }
    if (!turnedOff.isEmpty()) {
        notices.tell(QStringLiteral("Show on iPhone is off for ") + names(turnedOff) +
                         QStringLiteral(", since their private marks aren't back yet. Check what should stay private before you "
                                        "turn it on in Connections."));
    }
    // Taken again after the hold has changed, because the status carries the app's own sentence
    // from keptProblem.
    if (link)
        setCloudStatus(link->currentStatus().keeping(keptProblem()));
    scheduleCloudPush(0.5);
}

void PhoneSync::forgetHeldPerson(const QString &id)
{
    if (!cloudHold() || standIn || !cloudFolder)
        return;
    CloudHold hold = *cloudHold();
    // False means the hold had nothing to drop for this person, so there is nothing to save.
    if (!hold.forget(id))
        return;
    if (!keepHold(hold))
        notices.tell(forgetFailed);
}

void PhoneSync::keepPeople(const QSet<QString> &people)
{
    if (demo || standIn || !cloudFolder)
        return;
    QStringList list(people.cbegin(), people.cend());
    // People the hold has yet to mark again are missing from the given set. Without adding them,
    // the stored list would lose them just while it is needed to bring their marks back.
    if (cloudHold()) {
        for (const QString &id : cloudHold()->peopleToMark()) {
            if (!list.contains(id))
                list.append(id);
        }
    }
    // A QSet has no fixed order, so without sorting the same people could look like a changed list
    // and be written again.
    std::sort(list.begin(), list.end());
    if (keptPeople == list)
        return;
    const CloudHold::PeopleSave outcome = CloudHold::savePeople(list, QDir(*cloudFolder).filePath(QStringLiteral("cloud")));
    // Remembered only after a full save. Any other outcome clears it, so the next call tries again
    // even with the same people.
    keptPeople = outcome == CloudHold::PeopleSave::saved ? std::optional<QStringList>(list) : std::nullopt;
    if (outcome == CloudHold::PeopleSave::stale)
        notices.tell(peopleStale);
    else
        notices.withdraw(peopleStale);
}

// One item and three people give "Kept 1 item private that wasn't on your iPhone before the
// rebuild. Kept 3 people private, as before the rebuild."; a zero count drops its sentence, and
// two zeros give no line.
std::optional<QString> PhoneSync::keptLine(qsizetype items, qsizetype people)
{
    QStringList lines;
    if (items >= 1) {
        lines.append(QStringLiteral("Kept ") + number(items) + (items == 1 ? QStringLiteral(" item") : QStringLiteral(" items")) +
                     QStringLiteral(" private that ") + (items == 1 ? QStringLiteral("wasn't") : QStringLiteral("weren't")) +
                     QStringLiteral(" on your iPhone before the rebuild."));
    }
    if (people >= 1) {
        lines.append(QStringLiteral("Kept ") + number(people) +
                     (people == 1 ? QStringLiteral(" person") : QStringLiteral(" people")) +
                     QStringLiteral(" private, as before the rebuild."));
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(QLatin1Char(' '));
}
