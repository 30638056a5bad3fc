// Connecting a source, reading it into the index, and sending the user where access is given.
#include "Model/AppModel.h"

#include "Clock.h"
#include "Connectors/Background.h"
#include "Connectors/FreeformPack.h"
#include "Connectors/StickiesConnector.h"
#include "Connectors/WhyEmpty.h"
#include "Defaults.h"
#include "Index/Index.h"
#include "Model/DemoData.h"
#include "Model/Handles.h"
#include "Model/Naming.h"
#include "Model/PhoneSync.h"
#include "Model/PrivacyGate.h"
#include "Model/SourceStatus.h"
#include "Model/TimeBlocks.h"
#include "Model/UserText.h"

#include <QTimer>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Milliseconds after the last import lands by which the pages have drawn what it changed.
constexpr int heapSettle = 2000;

// How a source that cannot be read yet is handled when it is turned on.
enum class Group {
    // The connector asks the user, when never asked before.
    asking,
    // The grant is given outside the app; the source waits for it.
    disk,
    // Freeform waits for its helper shortcut.
    freeform,
};

Group group(Source source)
{
    switch (source) {
    case Source::stickies:
    case Source::safari:
    case Source::messages:
    case Source::mail:
    case Source::calls:
    case Source::books:
    case Source::voicememos:
    case Source::podcasts:
    case Source::chrome:
    case Source::edge:
    case Source::firefox:
        return Group::disk;
    case Source::freeform: return Group::freeform;
    default: return Group::asking;
    }
}

// The file or folder whose readability stands for a source's access; "" when none.
QString storePath(const Connector &connector)
{
    if (const auto *disk = dynamic_cast<const DiskConnector *>(&connector))
        return disk->path();
    if (connector.source() == Source::stickies)
        return StickiesConnector::folder();
    return QString();
}

// After a write into an app, its store is read again this much later.
constexpr double scheduledDelay = 2;

} // namespace

QCoro::Task<> AppModel::setConnected(Source source, bool on)
{
    if (!on) {
        if (const auto task = pending.constFind(source); task != pending.constEnd())
            task->cancel();
        sources().setWaitingForDisk(sources().waitingForDisk() - SourceSet{source});
        sources().setNeedsAccess(sources().needsAccess() - SourceSet{source});
        sources().fullyRead.remove(source);
        try {
            index().disconnect(source);
        } catch (const IndexError &) {
        }
        sources().setEnabled(sources().enabled() - SourceSet{source});
        refreshCounts();
        bumpRevision(ContentChange::of(ContentChange::Kind::connection, source));
        phone->scheduleCloudPush(3);
        co_return;
    }

    if (demo()) {
        try {
            index().replace(source, demoSet->items(source));
        } catch (const IndexError &) {
        }
        try {
            index().setEnabled(source, true);
        } catch (const IndexError &) {
        }
        sources().setEnabled(sources().enabled() | SourceSet{source});
        refreshCounts();
        bumpRevision(ContentChange::of(ContentChange::Kind::connection, source));
        co_return;
    }

    const QPointer<AppModel> self(this);
    Access state = accessNow(source);
    if (state != Access::granted) {
        switch (group(source)) {
        case Group::asking:
            if (state == Access::notAsked) {
                const std::unique_ptr<Connector> asking = connector(source);
                QCoro::Task<bool> request = asking->requestAccess();
                co_await request;
                if (!self)
                    co_return;
                state = accessNow(source);
            }
            break;
        case Group::disk:
            sources().setWaitingForDisk(sources().waitingForDisk() | SourceSet{source});
            openSettings(source);
            co_return;
        case Group::freeform:
            sources().setWaitingForDisk(sources().waitingForDisk() | SourceSet{source});
            offerShortcut(source);
            co_return;
        }
    }
    SourceStatus::AccessMap states = sources().access();
    states.insert(source, state);
    sources().setAccess(states);
    if (state != Access::granted)
        co_return;

    sources().setWaitingForDisk(sources().waitingForDisk() - SourceSet{source});
    try {
        index().setEnabled(source, true);
    } catch (const IndexError &) {
    }
    sources().setEnabled(sources().enabled() | SourceSet{source});
    QCoro::Task<> import = importSource(source);
    co_await import;
    if (self)
        watchForChanges();
}

void AppModel::demoWaiting(Source source, bool on)
{
    if (!demo())
        return;
    sources().setWaitingForDisk(on ? sources().waitingForDisk() | SourceSet{source} : sources().waitingForDisk() - SourceSet{source});
}

void AppModel::scheduleImport(Source source)
{
    if (!sources().enabled().contains(source))
        return;
    tasks().start([this, source]() -> MainTask {
        if (!co_await Tasks::sleep(scheduledDelay))
            co_return;
        QCoro::Task<> import = importSource(source);
        co_await std::move(import);
    });
}

QCoro::Task<> AppModel::readAgain(Source source)
{
    if (!sources().enabled().contains(source))
        co_return;
    if (demo()) {
        refreshCounts();
        bumpRevision(ContentChange::of(ContentChange::Kind::import, source));
        co_return;
    }
    QCoro::Task<> import = importSource(source);
    co_await import;
}

void AppModel::startImport(Source source, Reading reading)
{
    tasks().start([this, source, reading]() -> MainTask {
        QCoro::Task<> import = importSource(source, reading);
        co_await std::move(import);
    });
}

QCoro::Task<> AppModel::importSource(Source source, Reading reading)
{
    if (sources().busy().contains(source)) {
        sources().setReadAgainAfter(sources().readAgainAfter() | SourceSet{source});
        co_return;
    }
    const QPointer<AppModel> self(this);
    sources().setBusy(sources().busy() | SourceSet{source});
    QCoro::Task<> importing = importOnce(source, reading);
    co_await importing;
    if (!self)
        co_return;
    sources().setBusy(sources().busy() - SourceSet{source});
    const bool again = sources().readAgainAfter().contains(source);
    sources().setReadAgainAfter(sources().readAgainAfter() - SourceSet{source});
    if (again) {
        QCoro::Task<> import = importSource(source);
        co_await import;
    } else if (sources().busy().isEmpty()) {
        returnFreedHeap();
        // Once more when the pages have drawn what the imports changed and let go of what they
        // showed before.
        QTimer::singleShot(heapSettle, this, [] { returnFreedHeap(); });
    }
}

QCoro::Task<> AppModel::importOnce(Source source, Reading reading)
{
    const QPointer<AppModel> self(this);
    const Date start = Clock::current().now();
    const std::unique_ptr<Connector> reader = connector(source);
    // Taken before the read, so that a change made while it runs counts at the next start.
    const std::optional<QString> store = reader->stamp();
    if (reading == Reading::ifChanged && store && index().importedStore(source) == store) {
        keepUnchanged(source, start);
        co_return;
    }

    // What the chunks held, added up as they come one after another from the reading thread and
    // read once the read has ended. Messages and calls are named from the cards on the way.
    struct Tally {
        qsizetype chunks = 0;
        qsizetype items = 0;
        std::optional<Naming::Book> book;
        qsizetype untitled = 0;
        qsizetype fromContacts = 0;
        qsizetype stillEmpty = 0;
    };
    const auto tally = std::make_shared<Tally>();
    if (source == Source::messages || source == Source::calls)
        tally->book = Naming::book(sources().enabled().contains(Source::contacts) ? index().all(Source::contacts) : QList<Item>());
    auto take = [index = indexFile, source, tally](QList<Item> &&chunk) {
        if (const std::optional<Naming::Book> &book = tally->book) {
            for (const Item &item : std::as_const(chunk)) {
                if (!item.title.isEmpty())
                    continue;
                ++tally->untitled;
                if (std::any_of(item.handles.cbegin(), item.handles.cend(),
                                [&](const QString &handle) { return book->contains(Handles::key(handle)); }))
                    ++tally->fromContacts;
            }
            chunk = Naming::apply(chunk, *book);
            tally->stillEmpty +=
                std::count_if(chunk.cbegin(), chunk.cend(), [](const Item &item) { return item.title.isEmpty(); });
        }
        index->addToImport(source, chunk, tally->chunks == 0);
        ++tally->chunks;
        tally->items += chunk.size();
    };
    std::optional<QString> failure;
    try {
        QCoro::Task<> fetching = reader->fetchChunks(std::move(take));
        co_await fetching;
    } catch (const std::exception &error) {
        failure = userText(error);
    }
    if (!self)
        co_return;
    const QString failed = appName(source) + QStringLiteral(" could not be read: ");
    // A read that failed, or of a source turned off while reading, leaves its chunks unlanded.
    if (failure || !sources().enabled().contains(source)) {
        // Dropped on the writer, so that the main thread never waits for another source's landing.
        QCoro::Task<> dropping = Background::run([index = indexFile, source] { index->dropImport(source); }, writer.get());
        co_await dropping;
        if (self && failure)
            setProblem(failed + *failure);
        co_return;
    }

    const qsizetype items = tally->items;
    if (tally->book && !demo()) {
        userDefaults->set(QStringLiteral("naming.") + rawValue(source),
                          QStringLiteral("%1 read, %2 without a name of their own: %3 named from Contacts, %4 by "
                                         "number or address, %5 still empty; %6 contact handles")
                              .arg(items)
                              .arg(tally->untitled)
                              .arg(tally->fromContacts)
                              .arg(tally->untitled - tally->fromContacts)
                              .arg(tally->stillEmpty)
                              .arg(tally->book->size()));
    }

    bool wrote = false;
    try {
        // The write is checked against a disconnect inside its own transaction.
        QCoro::Task<bool> writing = Background::run(
            [index = indexFile, source, store, first = tally->chunks == 0] {
                // A read that handed over nothing still clears what an import that never landed left.
                if (first)
                    index->addToImport(source, {}, true);
                return index->landImport(source, store);
            },
            writer.get());
        wrote = co_await writing;
    } catch (const std::exception &error) {
        failure = userText(error);
    }
    if (!self)
        co_return;
    // The substring search's index takes the new rows once they are in, behind this write.
    if (wrote)
        indexSubstrings();
    if (failure) {
        setProblem(failed + *failure);
        co_return;
    }
    if (!wrote || !sources().enabled().contains(source))
        co_return;

    noteRead(source, start, items == 0);
    if (!demo()) {
        const QString key = QStringLiteral("why.") + rawValue(source);
        if (items == 0)
            userDefaults->set(key, whyEmpty(source));
        else
            userDefaults->remove(key);
    }
    if (source == Source::contacts) {
        gate->reloadPrivate();
        // Messages and calls take their names from the cards just read.
        for (Source named : {Source::messages, Source::calls}) {
            if (!sources().enabled().contains(named))
                continue;
            QCoro::Task<> import = importSource(named);
            co_await import;
            if (!self)
                co_return;
        }
    }
    refreshCounts();
    bumpRevision(ContentChange::of(ContentChange::Kind::import, source));
    phone->scheduleCloudPush(3);
}

void AppModel::noteRead(Source source, Date start, bool none)
{
    if (none)
        sources().fullyRead.remove(source);
    else
        sources().fullyRead.insert(source);
    sources().lastImports.insert(source, Clock::current().now());
    lastReadStart.insert(source, start);
    blocks->importLanded(source, start);
    SourceStatus::ReasonMap reasons = sources().whyNone();
    if (none)
        reasons.insert(source, whyEmpty(source));
    else
        reasons.remove(source);
    sources().setWhyNone(reasons);
}

void AppModel::keepUnchanged(Source source, Date start)
{
    // What the index holds is what this read would have written: the bookkeeping of a read
    // follows, and nothing that hangs on a change of the items (names, counts, revision, sync).
    noteRead(source, start, index().count(source) == 0);
}

void AppModel::returnFreedHeap()
{
#ifdef __GLIBC__
    // An import frees its chunks and the connector's rows in many small blocks, which malloc
    // keeps for the process unless asked to give them back.
    malloc_trim(0);
#endif
}

std::optional<PrivacyPane> AppModel::privacyPane(Source source)
{
    switch (source) {
    case Source::calendar: return PrivacyPane::calendars;
    case Source::reminders: return PrivacyPane::reminders;
    case Source::contacts: return PrivacyPane::contacts;
    case Source::notes: return PrivacyPane::automation;
    case Source::photos: return PrivacyPane::photos;
    case Source::freeform: return std::nullopt;
    default: return PrivacyPane::allFiles;
    }
}

void AppModel::openSettings(Source source)
{
    const std::optional<PrivacyPane> pane = privacyPane(source);
    if (!pane) {
        offerShortcut(source);
        return;
    }
    SystemSettings::current().open(*pane, storePath(*connector(source)));
}

void AppModel::offerShortcut(Source source)
{
    if (source != Source::freeform)
        return;
    tasks().start([this]() -> MainTask {
        try {
            QCoro::Task<> offering = FreeformPack::offer();
            co_await std::move(offering);
        } catch (const std::exception &error) {
            setProblem(QStringLiteral("Shortcuts couldn't open the Freeform helper: ") + userText(error));
        }
    });
}
