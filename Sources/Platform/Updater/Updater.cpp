/*
 * Takes an update from check to relaunch, one run at a time. A run fetches the feed and then its
 * signature, offers the newest item through the driver, downloads and checks the archive, unpacks
 * it on a pool thread, installs it and starts the new copy. The state of all this lives in run,
 * and callbacks compare its id first, so an answer meant for an ended run does nothing. A run
 * closes through end; fail shows an error first, except for a scheduled check that had nothing to
 * offer yet. Checks do nothing until start has accepted a setup.
 */
#include "Updater.h"

#include "BundleInfo.h"
#include "ChildSignals.h"
#include "Defaults.h"
#include "PlistValue.h"
#include "UpdateArchive.h"
#include "UpdateFetch.h"
#include "UpdateVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThreadPool>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

// Handed to posix_spawn, so the relaunched copy inherits this process's environment.
extern char **environ;

namespace {

// How long the end of a run waits for its unpacking to stop; it stops within one block.
constexpr std::chrono::seconds extractionGrace{10};

// Has three states: yes, no, and not stored at all, which makes the first scheduled check ask.
const QString automaticKey = QStringLiteral("update.automatic");
const QString skippedKey = QStringLiteral("update.skipped");

// Joins both versions for messages: "1.4" and "210" give "1.4 (210)".
QString versionText(const QString &shortVersion, const QString &version)
{
    return shortVersion + QStringLiteral(" (") + version + QLatin1Char(')');
}

UpdateError cannotStart(const QString &why)
{
    return UpdateError::of(UpdateError::cannotStart, why);
}

// Whether the unpacked copy's own bundle information names the versions the feed signed for:
// a copy labelled otherwise would install under the signed name and then report itself as
// older, so every later check would fetch it again.
std::optional<UpdateError> mislabelled(const QString &content, const FeedItem &item)
{
    // A missing or unreadable Info.plist ends up as an empty map, so both versions show as "?" and
    // the copy is refused like one with the wrong label.
    const QVariantMap info = PlistValue::readFile(content + QStringLiteral("/Info.plist")).value_or(QVariant()).toMap();
    const QVariant shortVersion = info.value(QStringLiteral("CFBundleShortVersionString")),
                   version = info.value(QStringLiteral("CFBundleVersion"));
    // Only text counts. A version stored as a number in the property list shows as "?" even if its
    // digits would match.
    const auto shown = [](const QVariant &value) {
        return value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("?");
    };
    // The texts must be identical: "1.2" against a signed "1.2.0" is refused here, although the
    // two compare as equal build numbers.
    if (shown(shortVersion) == item.shortVersion && shown(version) == item.version)
        return std::nullopt;
    return UpdateError::of(UpdateError::badArchive, QStringLiteral("The update archive's Info.plist says ")
                                                         + versionText(shown(shortVersion), shown(version))
                                                         + QStringLiteral(", not the signed ")
                                                         + versionText(item.shortVersion, item.version) + QLatin1Char('.'));
}

// The unpacking of a run on a pool thread. Its folder is removed only once it has ended: a stop
// is asked for and waited on, at most for a while.
struct Extraction {
    // The run and the pool task share this object through a shared_ptr, so a task that outlasts
    // the waiting time still has a valid object to report to.
    std::stop_source stop;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;

    void finished()
    {
        {
            // Setting done under the lock keeps the waiter from missing the notification between
            // testing done and going to sleep.
            const std::lock_guard guard(lock);
            done = true;
        }
        ended.notify_all();
    }

    // Whether it ended within the limit.
    bool stopAndWait()
    {
        stop.request_stop();
        std::unique_lock guard(lock);
        // Returns at once when the unpacking has already ended, since done is tested before the
        // first wait. Otherwise the calling thread blocks, for up to the ten seconds of
        // extractionGrace.
        return ended.wait_for(guard, extractionGrace, [this] { return done; });
    }
};

} // namespace

// Everything one run owns: its transfer, its open file, its staging folder and its unpacking.
// Destroying it releases them all through clear, which can be called repeatedly because each step
// leaves its field empty.
struct Updater::Run {
    quint64 id = 0;
    UpdaterDelegate::CheckKind kind = UpdaterDelegate::CheckKind::user;
    Stage stage = Stage::checking;
    std::unique_ptr<UpdateFetch> fetch;
    // Keeps the feed's exact bytes while the signature is fetched, since the signature covers
    // those bytes.
    QByteArray feed;
    FeedItem item;
    QString staging;
    // The archive being written, or -1 when none is open. The fetch writes to it but the run
    // closes it.
    int file = -1;
    std::shared_ptr<Extraction> extraction;
    // Whether the driver has shown anything of this run, which then has to be closed.
    bool shown = false;

    ~Run() { clear(); }

    // Stops the transfer and removes what this run put in the install root's staging folder.
    void clear()
    {
        // The fetch goes first because it writes to the descriptor closed next; a late chunk could
        // otherwise land in whatever file had been given the same number.
        fetch.reset();
        if (file >= 0)
            ::close(std::exchange(file, -1));
        // An unpacking that does not stop in time keeps its folder: removing it under the writer
        // would race it, and a hidden staging folder left behind harms nothing.
        if (const std::shared_ptr<Extraction> running = std::exchange(extraction, nullptr); running && !running->stopAndWait())
            staging.clear();
        if (!staging.isEmpty())
            QDir(std::exchange(staging, QString())).removeRecursively();
    }
};

std::variant<Updater::Setup, UpdateError> Updater::setupOfThisProcess()
{
    const std::optional<InstallRoot> &root = InstallRoot::running();
    if (!root)
        return cannotStart(QStringLiteral("Quillory is not running from an install root, so it cannot update itself."));
    Setup setup;
    setup.root = *root;
    // A missing key or malformed base64 yields an empty array, which start then refuses because it
    // is not 32 bytes long.
    const QByteArray key = QByteArray::fromBase64(BundleInfo::text(QStringLiteral("QuilloryUpdateKey")).value_or(QString()).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    setup.publicKey = key;
    setup.feedAddress = BundleInfo::text(QStringLiteral("QuilloryFeedURL")).value_or(QString());
    setup.version = BundleInfo::text(QStringLiteral("CFBundleVersion")).value_or(QString());
    setup.shortVersion = BundleInfo::text(QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    // Without this entry the default interval of Setup stands. An entry that is present but
    // unusable is an error and does not fall back to the default.
    if (const std::optional<QVariant> interval = BundleInfo::value(QStringLiteral("QuilloryUpdateInterval"))) {
        bool number = false;
        const double seconds = interval->toDouble(&number);
        if (!number || seconds < 60)
            return cannotStart(QStringLiteral("QuilloryUpdateInterval is not a number of seconds of at least 60."));
        setup.interval = seconds;
    }
    // Leaves out the program's own name; finish puts the path of the installed program in its
    // place.
    setup.relaunchArguments = QCoreApplication::arguments().mid(1);
    return setup;
}

Updater::Updater(UpdateDriver &driver, UpdaterDelegate &delegate, Defaults &defaults, QObject *parent)
    : QObject(parent), driver(driver), delegate(delegate), defaults(defaults)
{
    network.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

Updater::~Updater()
{
    // Ends the repeating timer, which start sets only after every check has passed.
    if (schedule)
        Clock::current().cancel(*schedule);
}

void Updater::setLeave(std::function<void(int)> how)
{
    leave = std::move(how);
}

// Checks the setup before storing any of it, so a refused start leaves the updater stopped and can
// be tried again. Once started, further calls change nothing and report no error.
std::optional<UpdateError> Updater::start(Setup setup)
{
    if (started)
        return std::nullopt;
    if (std::optional<UpdateError> refusal = setup.root.refusal(UpdateError::cannotStart))
        return refusal;
    if (setup.publicKey.size() != 32)
        return cannotStart(QStringLiteral("This copy has no update key (QuilloryUpdateKey), so no update could be checked."));
    // Offers are found by comparing build numbers with this one, so a copy whose own number cannot
    // be parsed could never tell what is newer.
    if (!UpdateVersion::parts(setup.version))
        return cannotStart(QStringLiteral("This copy's build number cannot be compared with others."));
    settings = std::move(setup);
    started = true;
    schedule = Clock::current().every(settings.interval, this, [this] { scheduled(); });
    return std::nullopt;
}

void Updater::scheduled()
{
    // A stored answer settles the matter either way: yes begins a check, no ends here, and the
    // question below is not put again.
    const std::optional<bool> automatic = defaults.boolean(automaticKey);
    if (automatic) {
        if (*automatic)
            begin(UpdaterDelegate::CheckKind::scheduled);
        return;
    }
    // The question can stay open for longer than one interval; this keeps the next tick from
    // asking a second time.
    if (asking)
        return;
    asking = true;
    driver.askPermission({versionText(settings.shortVersion, settings.version)},
                         [self = QPointer<Updater>(this)](UpdatePermission answer) {
                             // Clearing asking makes the first answer count and lets later ones
                             // fall through. The updater may also have been destroyed while the
                             // question was open.
                             if (!self || !self->asking)
                                 return;
                             self->asking = false;
                             self->defaults.set(automaticKey, answer.automaticChecks);
                             if (answer.automaticChecks)
                                 self->begin(UpdaterDelegate::CheckKind::scheduled);
                         });
}

void Updater::checkForUpdates()
{
    if (started)
        begin(UpdaterDelegate::CheckKind::user);
}

// Wraps an action for the driver to keep and call whenever it likes. It runs only if the run with
// this id is still the current one, so a button left over from run 3 cannot end run 4.
UpdateDriver::Action Updater::guarded(quint64 id, std::function<void()> action)
{
    // Answers may come from inside the call that handed them out; they act on the next turn.
    return [self = QPointer<Updater>(this), id, action = std::move(action)] {
        QMetaObject::invokeMethod(
            self.data(),
            [self, id, action] {
                if (self && self->run && self->run->id == id)
                    action();
            },
            Qt::QueuedConnection);
    };
}

void Updater::begin(UpdaterDelegate::CheckKind kind)
{
    // Only one run exists at a time. A user who asks again is led to the one already showing, if
    // the driver can focus; a scheduled check gives way silently.
    if (run) {
        if (kind == UpdaterDelegate::CheckKind::user) {
            if (auto *focus = dynamic_cast<UpdateDriver::Focus *>(&driver))
                focus->focus();
        }
        return;
    }
    // Asked before a run exists, so a refused scheduled check leaves nothing to clean up. A
    // refused user check still gets a run, because fail needs one to show the reason.
    const std::optional<UpdateError> refusal = delegate.refuseCheck(kind);
    if (refusal && kind == UpdaterDelegate::CheckKind::scheduled)
        return;
    run = std::make_unique<Run>();
    run->id = nextRun++;
    run->kind = kind;
    if (refusal) {
        fail(*refusal);
        return;
    }
    if (kind == UpdaterDelegate::CheckKind::user) {
        // Set before the driver is called, so that whatever ends the run from here on also
        // dismisses what the driver shows.
        run->shown = true;
        driver.showCheckStarted(guarded(run->id, [this] { end(); }));
    }
    // An address from the delegate takes precedence over the one in the setup, and it has to pass
    // the same test.
    const QString text = delegate.feedAddress().value_or(settings.feedAddress);
    const QUrl address(text, QUrl::StrictMode);
    if (text.isEmpty() || !UpdateFeed::allowed(address)) {
        fail(UpdateError::of(UpdateError::unsafeAddress,
                             QStringLiteral("The update feed's address is not one Quillory trusts: \"") + text
                                 + QStringLiteral("\". It must be https, or http on this computer.")));
        return;
    }
    readFeed(address);
}

void Updater::readFeed(const QUrl &address)
{
    const quint64 id = run->id;
    // The feed comes first and its signature second, each under its own size limit. Nothing in the
    // feed is parsed until both have arrived.
    run->fetch = std::make_unique<UpdateFetch>(network, address, UpdateFeed::feedLimit, [this, id, address](const std::optional<UpdateError> &error) {
        if (!run || run->id != id)
            return;
        if (error) {
            fail(*error);
            return;
        }
        // The body has to be copied out now, because assigning the second fetch below destroys the
        // first one along with its buffer.
        run->feed = run->fetch->body();
        const QUrl signature = UpdateFeed::signatureAddress(address);
        // This replaces the fetch whose callback is running, which works because UpdateFetch moves
        // its callback into a local before calling it.
        run->fetch = std::make_unique<UpdateFetch>(network, signature, UpdateFeed::signatureLimit,
                                                   [this, id, address](const std::optional<UpdateError> &error) {
                                                       if (!run || run->id != id)
                                                           return;
                                                       if (error)
                                                           fail(*error);
                                                       else
                                                           checked(address, run->feed, run->fetch->body());
                                                   });
    });
}

void Updater::checked(const QUrl &address, const QByteArray &feed, const QByteArray &signature)
{
    // Checks the signature and reads the items in one step, so no unsigned item reaches the code
    // below.
    const std::variant<QList<FeedItem>, UpdateError> read = UpdateFeed::read(feed, signature, settings.publicKey, address);
    if (const UpdateError *error = std::get_if<UpdateError>(&read)) {
        fail(*error);
        return;
    }
    const QList<FeedItem> &items = std::get<QList<FeedItem>>(read);
    const bool user = run->kind == UpdaterDelegate::CheckKind::user;
    // A skipped version stays hidden from scheduled checks only; a user who asks is offered it
    // again.
    const QString skipped = user ? QString() : defaults.text(skippedKey).value_or(QString());
    const FeedItem *newest = UpdateFeed::newest(items, settings.version, skipped);
    if (!newest) {
        // Only a user who asked is told that there is nothing newer. A scheduled run closes
        // without having shown anything.
        if (!user) {
            end();
            return;
        }
        run->stage = Stage::found;
        run->shown = true;
        driver.showNotFound(UpdateError::of(UpdateError::noUpdate, QStringLiteral("Quillory ")
                                                                       + versionText(settings.shortVersion, settings.version)
                                                                       + QStringLiteral(" is the newest version.")),
                            guarded(run->id, [this] { end(); }));
        return;
    }
    // Copied because newest points into a list that is gone when this function returns.
    run->item = *newest;
    // Once the stage has left checking, fail reports errors of a scheduled run too, since the user
    // has now seen an offer.
    run->stage = Stage::found;
    run->shown = true;
    const quint64 id = run->id;
    // Shared by all copies of the reply, so the first choice wins whichever copy delivers it.
    auto answered = std::make_shared<bool>(false);
    const auto reply = [this, id, answered](UpdateChoice choice) {
        if (std::exchange(*answered, true))
            return;
        guarded(id, [this, id, choice] { chose(id, choice); })();
    };
    driver.showFound(run->item, {user}, reply);
    // A driver that runs an event loop of its own inside showFound can let a queued answer end the
    // run before this line, so the run is looked up again.
    if (run && run->id == id && !run->item.notes.isEmpty())
        driver.showNotes(run->item.notes.toUtf8());
}

// The id needs no test here, since guarded has already matched it against the current run.
void Updater::chose(quint64, UpdateChoice choice)
{
    switch (choice) {
    case UpdateChoice::install:
        download();
        return;
    case UpdateChoice::skip:
        // Stores the build number, not the version shown to people, because later checks compare
        // against it and pass over everything up to it.
        defaults.set(skippedKey, run->item.version);
        end();
        return;
    case UpdateChoice::dismiss:
        end();
        return;
    }
}

void Updater::download()
{
    std::variant<QString, UpdateError> staged = settings.root.stage();
    if (const UpdateError *error = std::get_if<UpdateError>(&staged)) {
        fail(*error);
        return;
    }
    // Recorded before anything is written there, so that clear removes the folder even if the next
    // step fails.
    run->staging = std::get<QString>(staged);
    const QString archive = run->staging + QStringLiteral("/archive");
    // O_EXCL refuses a file or link that already has this name, mode 0600 keeps the archive to its
    // owner, and O_CLOEXEC keeps the descriptor out of child processes.
    run->file = ::open(QFile::encodeName(archive).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (run->file < 0) {
        fail(UpdateError::of(UpdateError::installFailed, QStringLiteral("The update could not be saved."), UpdateError::system(errno)));
        return;
    }
    run->stage = Stage::downloading;
    const quint64 id = run->id;
    driver.showDownloadStarted(guarded(id, [this] { end(); }));
    if (!run || run->id != id)
        return;
    driver.showDownloadLength(quint64(run->item.length));
    // The signed length serves as the limit, so a longer answer is stopped while it arrives. A
    // shorter one gets through the fetch and is caught by the length test in the callback.
    run->fetch = std::make_unique<UpdateFetch>(
        network, run->item.archive, run->item.length,
        [this, id](const std::optional<UpdateError> &error) {
            if (!run || run->id != id)
                return;
            if (error) {
                fail(*error);
                return;
            }
            // Closing comes before the checks because close can still report a failed write. The
            // field is set to -1 in the same step, so clear does not close the number again.
            const bool closed = ::close(std::exchange(run->file, -1)) == 0;
            if (!closed) {
                fail(UpdateError::of(UpdateError::installFailed, QStringLiteral("The update could not be saved."), UpdateError::system(errno)));
                return;
            }
            // Compares what arrived with the signed item; only a match in both length and digest
            // leads on to unpacking.
            if (run->fetch->received() != run->item.length || run->fetch->sha256() != run->item.sha256) {
                fail(UpdateError::of(UpdateError::badArchive,
                                     QStringLiteral("The downloaded update is not the one the feed signed for: its length or SHA-256 differs.")));
                return;
            }
            extract();
        },
        run->file, [this, id](quint64 received) {
            if (run && run->id == id)
                driver.showDownloadReceived(received);
        });
}

void Updater::extract()
{
    run->stage = Stage::extracting;
    // The transfer is over and its totals have been compared. This runs inside the fetch's own
    // callback, which UpdateFetch allows for.
    run->fetch.reset();
    const quint64 id = run->id;
    driver.showExtractionStarted();
    if (!run || run->id != id)
        return;
    const QString archive = run->staging + QStringLiteral("/archive");
    const QString content = run->staging + QStringLiteral("/content");
    // Open to the owner only. An existing folder of this name makes it fail, so the unpacking
    // starts from an empty one.
    if (!QDir().mkdir(content, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        fail(UpdateError::of(UpdateError::installFailed, QStringLiteral("The update could not be unpacked."), UpdateError::system(errno)));
        return;
    }
    QPointer<Updater> self(this);
    auto extraction = std::make_shared<Extraction>();
    run->extraction = extraction;
    // Results go through the application object and find the updater there, on the main
    // thread: it may be gone by the time they arrive.
    QThreadPool::globalInstance()->start([self, id, archive, content, extraction] {
        // The fraction last reported, not the last one seen: after 0.50, a fraction of 0.505 is
        // dropped and 0.52 is passed on. The final 1 gets through however small the step.
        double shown = 0;
        const auto progress = [&](double fraction) {
            // A report per hundredth at most, or the main thread would drown in them.
            if (fraction < 1 && fraction - shown < 0.01)
                return;
            shown = fraction;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, id, fraction] {
                // Reports are queued and may arrive after the run has ended or moved on, so the
                // stage is tested as well as the id.
                if (self && self->run && self->run->id == id && self->run->stage == Stage::extracting)
                    self->driver.showExtractionProgress(fraction);
            });
        };
        const std::optional<UpdateError> error =
            UpdateArchive::extract(archive, content, progress, UpdateArchive::sizeLimit, extraction->stop.get_token());
        // Marks the end once the last file has been written, and does so from the pool thread: the
        // main thread may be blocked in stopAndWait and could not handle a queued message.
        extraction->finished();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, id, error] {
            if (self)
                self->extracted(id, error);
        });
    });
}

void Updater::extracted(quint64 id, const std::optional<UpdateError> &error)
{
    // An unpacking stopped by clear still posts its result; with its run gone or replaced, the
    // result is dropped here.
    if (!run || run->id != id)
        return;
    if (error) {
        fail(*error);
        return;
    }
    // The label is checked before the driver offers to install, so a refused archive never gets as
    // far as the install root's versions.
    if (const std::optional<UpdateError> wrong = mislabelled(run->staging + QStringLiteral("/content"), run->item)) {
        fail(*wrong);
        return;
    }
    run->stage = Stage::ready;
    auto answered = std::make_shared<bool>(false);
    driver.showReadyToInstall([this, id, answered](UpdateChoice choice) {
        if (std::exchange(*answered, true))
            return;
        guarded(id, [this, id, choice] { install(id, choice); })();
    });
}

void Updater::install(quint64 id, UpdateChoice choice)
{
    // Both skip and dismiss simply end the run here. Neither is remembered, so the next check can
    // offer the same version again.
    if (choice != UpdateChoice::install) {
        end();
        return;
    }
    // The action handed over here does nothing while the installation is under way; it takes
    // effect only once the stage is installed.
    driver.showInstalling(false, guarded(id, [this] {
                              if (run->stage == Stage::installed)
                                  finish(delegate.relaunchAfterInstall());
                          }));
    if (!run || run->id != id)
        return;
    // Short version "1.4" and build "210" give the folder name "1.4-210". UpdateFeed::read has
    // already refused versions that cannot name a folder.
    const QString name = run->item.shortVersion + QLatin1Char('-') + run->item.version;
    if (const std::optional<UpdateError> error = settings.root.install(run->staging + QStringLiteral("/content"), name)) {
        fail(*error);
        return;
    }
    run->stage = Stage::installed;
    // The staging folder has served its purpose. The unpacking has ended by now, so the wait
    // inside clear returns at once.
    run->clear();
    // Asked once and kept, so that what the driver announces and what finish then does agree.
    const bool again = delegate.relaunchAfterInstall();
    driver.showInstalled(again, guarded(id, [this, again] { finish(again); }));
}

void Updater::finish(bool again)
{
    // The delegate lets go of what marks the running copy before the new one starts, or the new
    // one would hand over to this one as it leaves, and no Quillory would be left running.
    if (again) {
        delegate.willRelaunch();
        const QByteArray program = QFile::encodeName(settings.root.currentProgram(QStringLiteral("quillory")));
        // Owns the bytes that argv points into, so it must stay unchanged and alive until
        // posix_spawn has returned.
        QList<QByteArray> arguments{program};
        for (const QString &argument : std::as_const(settings.relaunchArguments))
            arguments.append(argument.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &argument : arguments)
            argv.push_back(argument.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // The returned flags have to be combined with the session flag below, because
        // posix_spawnattr_setflags replaces the whole set.
        const short signalFlags = ChildSignals::reset(attributes);
        // Its own session: the new copy outlives this one and any terminal it was started from.
        posix_spawnattr_setflags(&attributes, signalFlags | POSIX_SPAWN_SETSID);
        pid_t child = 0;
        const int status = ::posix_spawn(&child, program.constData(), nullptr, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        // posix_spawn returns its error number and does not set errno, so status itself goes into
        // the error. This copy keeps running and shows the failure.
        if (status != 0) {
            delegate.relaunchFailed();
            fail(UpdateError::of(UpdateError::relaunchFailed, QStringLiteral("The new version is installed but could not be started."),
                                 UpdateError::system(status)));
            return;
        }
    }
    // A function given to setLeave takes over how the process ends; without one, the event loop is
    // told to exit.
    if (leave)
        leave(0);
    else
        QCoreApplication::exit(0);
}

void Updater::fail(const UpdateError &error)
{
    if (!run)
        return;
    // A scheduled check that finds nothing to offer leaves no trace, failed or not.
    if (run->kind == UpdaterDelegate::CheckKind::scheduled && run->stage == Stage::checking) {
        end();
        return;
    }
    // The run is emptied but kept until the error is closed, so no other check can begin in the
    // meantime. The id is noted because the delegate may end the run from inside aborted.
    const quint64 id = run->id;
    run->clear();
    delegate.aborted(error);
    if (!run || run->id != id)
        return;
    run->shown = true;
    driver.showError(error, guarded(id, [this] { end(); }));
}

void Updater::end()
{
    if (!run)
        return;
    // Read before the run is destroyed. The driver is dismissed only afterwards, so a check begun
    // from inside dismiss finds the way free.
    const bool shown = run->shown;
    run.reset();
    if (shown)
        driver.dismiss();
}
