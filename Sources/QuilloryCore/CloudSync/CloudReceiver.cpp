/*
 * Keeps this device's copy in step with the cloud zone. Opening settles whether the stored name
 * map still fits the index before the engine starts; after that, engine events and whole-zone
 * reads both pass their records through the same step, which checks the zone's generation tag and
 * then writes to the index. The map and the tag are shared between engine work and coroutines, so
 * a lock guards them. A refetch mark on disk is set before the copy is emptied and removed after a
 * full read, so an interrupted start-over is taken up at the next opening.
 */
#include "CloudSync/CloudReceiver.h"

#include "Clock.h"
#include "CloudSync/Cloud.h"
#include "CloudSync/CloudInbox.h"
#include "CloudSync/SyncFile.h"
#include "Index/Index.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutexLocker>

namespace {

Q_LOGGING_CATEGORY(receiverLog, "com.pemvar.quillory.cloud")

using Cloud::text;

// A JSON object of texts; none when the bytes are anything else.
std::optional<QHash<QString, QString>> decodeNames(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QHash<QString, QString> names;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that isn't text refuses the whole map, which loadNames then treats as lost.
        if (!it.value().isString())
            return std::nullopt;
        names.insert(it.key(), it.value().toString());
    }
    return names;
}

QString quotedList(const QStringList &entries)
{
    QStringList quoted;
    for (const QString &entry : entries)
        quoted.append(QLatin1Char('"') + entry + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(text(", ")) + QLatin1Char(']');
}

} // namespace

CloudReceiver::CloudReceiver(const QString &folder, Index &index) : files{folder}, index(index) {}

CloudReceiver::~CloudReceiver()
{
    // The engine holds a reference to this object as its delegate, so it goes first, while the
    // members its callbacks use still exist.
    engine.reset();
}

std::shared_ptr<CloudReceiver> CloudReceiver::make(const QString &folder, Index &index, SyncEngine::Mode mode)
{
    if (!Cloud::entitled())
        return nullptr;
    std::shared_ptr<CloudReceiver> receiver(new CloudReceiver(folder, index));
    const std::optional<CloudOpening> opening = receiver->files.open();
    if (!opening)
        return nullptr;
    const std::optional<QHash<QString, QString>> names =
        prepare(index, receiver->files, [](const QString &path) { SyncFile::remove(path); });
    if (!names)
        return nullptr;
    receiver->names = *names;
    receiver->generation = opening->tag;
    std::optional<QJsonDocument> state;
    // Read after prepare, which may have removed this file. With no readable state the engine is
    // given none.
    if (const SyncFile::Read read = SyncFile::read(receiver->files.engine()); read.bytes) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(*read.bytes, &error);
        if (error.error == QJsonParseError::NoError)
            state = document;
    }
    receiver->engine = std::make_unique<SyncEngine>(state, *receiver, mode);
    return receiver;
}

// Brings names, index and engine state into agreement before the engine exists. When the names are
// lost or a refetch is pending, all three are reset together; otherwise the names are just saved
// again.
std::optional<QHash<QString, QString>> CloudReceiver::prepare(Index &index, const CloudFiles &files,
                                                              const std::function<void(const QString &)> &removeState)
{
    auto [names, lost] = loadNames(index, files);
    if (lost || SyncFile::read(files.refetch()).exists) {
        removeState(files.engine());
        // Checked before anything is cleared. An engine resuming from old state would not deliver
        // earlier records again, and the emptied copy would stay short of them.
        if (SyncFile::read(files.engine()).exists)
            return std::nullopt;
        CloudInbox::clear(index, names);
        saveNames(names, index, files);
        // Comes last, so stopping anywhere above leaves the mark set and the next opening repeats
        // the reset.
        files.setRefetchPending(false);
    } else {
        saveNames(names, index, files);
    }
    return names;
}

std::pair<QHash<QString, QString>, bool> CloudReceiver::loadNames(Index &index, const CloudFiles &files)
{
    const std::optional<QString> pref = index.pref(namesPref);
    const std::optional<QHash<QString, QString>> fromPref = pref ? decodeNames(pref->toUtf8()) : std::nullopt;
    const SyncFile::Read file = SyncFile::read(files.names());
    const std::optional<QHash<QString, QString>> fromFile = file.bytes ? decodeNames(*file.bytes) : std::nullopt;

    QHash<QString, QString> names = fromFile.value_or(QHash<QString, QString>());
    // Both places may hold names; where they share a record name, the index's entry replaces the
    // file's.
    if (fromPref)
        names.insert(*fromPref);
    bool lost = false;
    // The order of the cases matters. Unreadable names count as lost even without engine state.
    // Without that state, missing names are just a first start; with it, missing names mean lost,
    // but a readable empty map doesn't.
    if (pref && !fromPref)
        lost = true;
    else if (file.exists && !fromFile)
        lost = true;
    else if (!SyncFile::read(files.engine()).exists)
        lost = false;
    else if (!pref && !file.exists)
        lost = true;
    else if (names.isEmpty())
        lost = false;
    else {
        const QList<Source> sources = Cloud::travelling();
        // Names without a single item in any travelling source mean that the index was emptied or
        // replaced behind the map.
        lost = std::none_of(sources.begin(), sources.end(), [&](Source source) { return index.count(source) > 0; });
    }
    return {names, lost};
}

void CloudReceiver::saveNames(const QHash<QString, QString> &names, Index &index, const CloudFiles &files)
{
    QJsonObject object;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        object.insert(it.key(), it.value());
    const QString saved = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    try {
        index.setPref(namesPref, saved);
    } catch (const std::exception &) {
        // The names file is left as it was, so it can still serve as a source at the next opening.
        return;
    }
    // The file goes only once the index reads back the same text, so the names are never without a
    // stored copy during the move.
    if (SyncFile::read(files.names()).exists && index.pref(namesPref) == saved)
        SyncFile::remove(files.names());
}

void CloudReceiver::say(const QString &line) const
{
    if (trace)
        trace(line);
}

void CloudReceiver::changed()
{
    // Told on the main thread, and only while the receiver lives: whoever set the handler may
    // have gone with it before the notice comes round.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = weak_from_this()] {
            const std::shared_ptr<CloudReceiver> self = weak.lock();
            if (self && self->onChange)
                self->onChange();
        },
        Qt::QueuedConnection);
}

void CloudReceiver::clear()
{
    say(text("cleared"));
    {
        // Rows, map and tag change under one lock, so a batch being applied sees them all before
        // or all after. The lock ends before the file write and the notice.
        QMutexLocker locker(&lock);
        CloudInbox::clear(index, names);
        saveNames(names, index, files);
        generation.reset();
    }
    files.saveGeneration(std::nullopt);
    changed();
}

void CloudReceiver::takeTag(const QString &tag)
{
    // Set before the copy is emptied: if the program stops before the zone is read again, prepare
    // finds the mark and starts afresh.
    files.setRefetchPending(true);
    clear();
    // Must follow clear(), which saves an absent generation and would wipe the tag.
    files.saveGeneration(tag);
    QMutexLocker locker(&lock);
    generation = tag;
}

void CloudReceiver::startOver(const QString &tag)
{
    say(text("zone replaced on the Mac: starting over"));
    takeTag(tag);
    engine->perform([this](const CloudDatabase &database) { fetchWholeZone(database); });
}

void CloudReceiver::fetchWholeZone(const CloudDatabase &database)
{
    qsizetype count = 0;
    try {
        QStringList names = database.listZone().keys();
        // The listing's keys come in no fixed order; sorting gives repeatable pages.
        std::sort(names.begin(), names.end());
        // The last page may be short: with a page size of 100, 250 names give pages of 100, 100
        // and 50, since mid() stops at the end of the list.
        for (qsizetype start = 0; start < names.size(); start += SyncEngine::fetchPage) {
            QList<CloudRecord> page;
            for (const QString &name : names.mid(start, SyncEngine::fetchPage)) {
                try {
                    page.append(database.fetchRecord(name));
                } catch (const CloudError &error) {
                    // A record gone since the listing is dropped, like any failed one.
                    if (error.code() != CloudError::unknownItem)
                        throw;
                }
            }
            count += page.size();
            // Each page is written on its own, so the pages before a failure stay in the index.
            take(page, {});
        }
    } catch (const CloudError &error) {
        say(text("whole zone read failed %1").arg(error.code()));
        qCWarning(receiverLog, "whole-zone fetch failed: %s", error.what());
        // Returning here leaves the refetch mark set, so the next opening clears the partial copy
        // and fetches anew.
        return;
    }
    files.setRefetchPending(false);
    say(text("whole zone read: %1 records").arg(count));
}

void CloudReceiver::take(const QList<CloudRecord> &records, const QStringList &deleted)
{
    QList<std::pair<QString, QByteArray>> pairs;
    std::optional<QString> tag;
    for (const CloudRecord &record : records) {
        if (record.recordType != Cloud::recordType || !record.json)
            continue;
        // The generation record shares the item records' type and is told apart by name. It is set
        // aside because it decides whether the rest of the batch may be applied.
        if (record.name == Cloud::generationName)
            tag = QString::fromUtf8(*record.json);
        else
            pairs.append({record.name, *record.json});
    }
    std::optional<QString> held;
    {
        // A copy is taken so that the lock isn't held through the tag handling, which takes it
        // again itself.
        QMutexLocker locker(&lock);
        held = generation;
    }
    if (tag) {
        switch (Cloud::step(held, *tag)) {
        case Cloud::GenerationStep::adopt:
            {
                QMutexLocker locker(&lock);
                generation = tag;
            }
            files.saveGeneration(tag);
            // The copy must follow the adopted tag. Going from none to "A" sets both to "A"; were
            // this one left at none, the check before applying would see a difference and drop the
            // batch.
            held = tag;
            break;
        case Cloud::GenerationStep::same:
            break;
        case Cloud::GenerationStep::startOver:
            startOver(*tag);
            // The batch is dropped because the whole-zone read just queued fetches the zone's
            // records again.
            return;
        }
    }
    if (beforeApply)
        beforeApply();
    QStringList deletions = deleted;
    // The generation record is not an item, so its deletion has nothing to remove from the index.
    deletions.removeAll(Cloud::generationName);
    QSet<Source> touched;
    try {
        QMutexLocker locker(&lock);
        // A start-over since the check above has cleared the copy for another generation:
        // these records belong to the old one.
        if (generation != held)
            return;
        touched = CloudInbox::apply(pairs, deletions, index, names, Clock::current().now());
        // Saved under the same lock as the merge, so a clear() running at the same time can't be
        // overwritten with older names.
        saveNames(names, index, files);
    } catch (const std::exception &error) {
        qCWarning(receiverLog, "apply failed: %s", error.what());
        return;
    }
    if (!touched.isEmpty())
        changed();
}

void CloudReceiver::handleEvent(const SyncEvent &event, SyncEngine &)
{
    switch (event.kind) {
    case SyncEvent::Kind::stateUpdate:
        files.saveState(event.state);
        return;
    case SyncEvent::Kind::accountChange:
        // Signing in leaves the copy alone; every other account change empties it, tag included.
        if (event.accountChange != CloudAccount::Change::signIn)
            clear();
        return;
    case SyncEvent::Kind::fetchedDatabaseChanges: {
        if (trace) {
            QStringList deletions;
            for (const SyncEvent::ZoneDeletion &deletion : event.deletedZones)
                deletions.append(deletion.zoneName + QLatin1Char(' ') + deletion.reason);
            say(text("zones changed ") + quotedList(event.modifiedZones) + text(", deleted ") + quotedList(deletions));
        }
        const bool deleted = std::any_of(event.deletedZones.begin(), event.deletedZones.end(),
                                         [](const SyncEvent::ZoneDeletion &deletion) { return deletion.zoneName == Cloud::zoneName; });
        // A zone listed as both deleted and modified exists again, so the copy isn't cleared here;
        // the tag arriving with its records decides in take().
        if (deleted && !event.modifiedZones.contains(Cloud::zoneName))
            clear();
        return;
    }
    case SyncEvent::Kind::fetchedRecordZoneChanges:
        say(text("records in %1, out %2").arg(event.modifications.size()).arg(event.deletions.size()));
        take(event.modifications, event.deletions);
        return;
    case SyncEvent::Kind::willFetchChanges:
        say(text("engine: fetch starts"));
        return;
    case SyncEvent::Kind::didFetchRecordZoneChanges:
        if (event.error)
            say(text("zone %1 fetched, error %2").arg(event.zoneName).arg(event.error->code()));
        else
            say(text("zone %1 fetched").arg(event.zoneName));
        return;
    case SyncEvent::Kind::didFetchChanges:
        say(text("engine: fetch done"));
        return;
    default:
        return;
    }
}

std::optional<SyncEngineDelegate::Batch> CloudReceiver::nextRecordZoneChangeBatch(SyncEngine &)
{
    // This side only receives, so it never has a batch to send.
    return std::nullopt;
}

QCoro::Task<void> CloudReceiver::checkTag()
{
    std::optional<QString> held;
    bool holding = false;
    {
        QMutexLocker locker(&lock);
        held = generation;
        // Remembered along with the tag, since names can be held without one, and either means
        // there is a copy to clear.
        holding = !names.isEmpty();
    }
    // The work is named before the wait: a lambda made inside a co_await expression is destroyed
    // twice by this compiler, which frees what it captured while the work still uses it.
    auto fetched = std::make_shared<std::optional<CloudRecord>>();
    const QFuture<void> reading = engine->perform([fetched](const CloudDatabase &database) {
        *fetched = database.fetchRecord(Cloud::generationName);
    });
    try {
        co_await SyncEngine::wait(reading);
    } catch (const CloudError &error) {
        // A missing zone clears the copy only if there is one: with neither tag nor names, nothing
        // is emptied and no change is announced. Other errors leave the copy as it is, since they
        // don't show that the zone is gone.
        if ((error.code() == CloudError::zoneNotFound || error.code() == CloudError::userDeletedZone) && (held || holding))
            clear();
        co_return;
    } catch (const std::exception &) {
        co_return;
    }
    if (!*fetched || !(*fetched)->json)
        co_return;
    const QString tag = QString::fromUtf8(*(*fetched)->json);
    // Any answer but "same" leads to a whole read, even where take() would simply adopt the tag,
    // because no records come with this lone fetch.
    if (Cloud::step(held, tag) == Cloud::GenerationStep::same)
        co_return;
    say(text("server tag differs from ours: reading the whole zone"));
    // The new tag is in place before the read, so when the generation record turns up in a page,
    // take() finds it the same and doesn't start over again.
    takeTag(tag);
    const QFuture<void> whole = engine->perform([this](const CloudDatabase &database) { fetchWholeZone(database); });
    co_await SyncEngine::wait(whole);
}

QCoro::Task<void> CloudReceiver::fetch()
{
    if (!engine)
        co_return;
    co_await SyncEngine::wait(engine->fetch());
}

QCoro::Task<void> CloudReceiver::probe()
{
    const QFuture<void> probing = engine->perform([this](const CloudDatabase &database) {
        const QStringList zones = database.zones();
        say(text("server zones ") + quotedList(zones));
        if (!zones.contains(Cloud::zoneName))
            return;
        // The listing counts the generation record if present, while the name map leaves it out:
        // 101 on the server against 100 here can still be a full copy.
        const qsizetype count = database.listZone().size();
        qsizetype holds = 0;
        bool tagged = false;
        {
            // The values are copied out so that the trace handler runs without the lock.
            QMutexLocker locker(&lock);
            holds = names.size();
            tagged = generation.has_value();
        }
        say(text("server zone %1 holds %2 records; this phone holds %3, tag %4")
                .arg(Cloud::zoneName)
                .arg(count)
                .arg(holds)
                .arg(tagged ? text("set") : text("none")));
    });
    // Failures end in the trace and don't reach the caller; -1 stands for an error that carries no
    // cloud code.
    try {
        co_await SyncEngine::wait(probing);
    } catch (const CloudError &error) {
        say(text("probe failed %1").arg(error.code()));
    } catch (const std::exception &) {
        say(text("probe failed -1"));
    }
}
