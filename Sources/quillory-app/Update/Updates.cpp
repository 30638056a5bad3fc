/*
 * Starts the process's updater and answers its questions, either for an ordinary run with dialogs
 * or for a scripted demo test that prints its steps and ends the run with a status. start() builds
 * the drivers and the updater as locals and stores them only once the updater has started, so a
 * set updaterObject means a started one, which check() relies on. A set testFeed marks test mode,
 * and the delegate answers below branch on it. The printing switch is static, so say() needs no
 * instance.
 */
#include "Update/Updates.h"

#include "BundleInfo.h"
#include "Defaults.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "Model/DemoState.h"
#include "Model/LaunchOptions.h"
#include "Update/HeldDriver.h"
#include "Update/QuietDriver.h"
#include "Update/StandardDriver.h"
#include "Updater/Updater.h"
#include "Views/Hide/QuickHideController.h"

#include <QCoreApplication>

#include <utility>
#include <variant>

namespace {

constexpr double firstWait = 0.8;
constexpr double hiddenWait = 3;
constexpr double testLimit = 90;

// A number is accepted as well as a string, so a version stored as the number 12 prints as "12". A
// missing key, or a value such as a list that has no number form, prints as "?".
QString bundleText(const QString &key)
{
    const std::optional<QVariant> value = BundleInfo::value(key);
    if (!value || !(value->typeId() == QMetaType::QString || value->canConvert<double>()))
        return QStringLiteral("?");
    return value->toString();
}

QString worded(const UpdateError &error)
{
    return error.description + QStringLiteral(" [") + error.domain + QLatin1Char(' ') + QString::number(error.code) + QLatin1Char(']');
}

} // namespace

Updates::Updates() = default;

Updates::~Updates() = default;

void Updates::check()
{
    if (updaterObject)
        updaterObject->checkForUpdates();
}

// The held driver exists only after a successful start, so a reveal before that does nothing here.
void Updates::revealed()
{
    if (heldDriver)
        heldDriver->release();
}

// Only the pointer is static, not the object, so no destructor runs for it when the process exits.
Updates &Updates::shared()
{
    static Updates *controller = new Updates;
    return *controller;
}

void Updates::say(const QString &text)
{
    if (printingOn)
        CheckOutput::line(QStringLiteral("update: ") + text);
}

// Goes one level down and no further, since worded() reads only an error's own fields.
QString Updates::describe(const UpdateError &error)
{
    QString text = worded(error);
    if (error.underlying)
        text += QStringLiteral(" because ") + worded(*error.underlying);
    return text;
}

QStringList Updates::relaunchArguments(const QStringList &arguments)
{
    QStringList kept;
    // The index moves by hand so that a switch can take its value along. "--demo --update-test
    // feed --x" leaves "--demo --x", while "--update-test --demo" drops only the switch, because
    // what follows it is itself a switch.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--update-hide") || argument == QLatin1String("--update-relaunch"))
            continue;
        if (argument == QLatin1String("--update-test")) {
            // Its value goes with it, as the switch took it.
            if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")))
                ++i;
            continue;
        }
        kept.append(argument);
    }
    return kept;
}

void Updates::start(const LaunchOptions &options, TaskQueue &tasks, const DemoState &demo)
{
    // A failed start stores no updater, so a later call gets past this line and tries again.
    if (updaterObject)
        return;
    std::unique_ptr<UpdateDriver> inner;
    if (options.updateTest) {
        if (!options.demo)
            return;
        // Set before the updater is made, so that its delegate questions and the failure message
        // below already see test mode.
        testFeed = options.updateTest;
        relaunchTest = options.updateRelaunch;
        printingOn = true;
        inner = std::make_unique<QuietDriver>();
    } else {
        if (options.demo)
            return;
        inner = std::make_unique<StandardDriver>();
    }
    auto held = std::make_unique<HeldDriver>(std::move(inner), [] { return QuickHide::shared().hidden(); });
    // The updater takes the held driver by reference. Moving the pointer into heldDriver later
    // leaves the object at its address, and on an early return the updater, made last, is
    // destroyed before the driver.
    auto made = std::make_unique<Updater>(*held, *this, Defaults::standard());
    std::variant<Updater::Setup, UpdateError> setup = Updater::setupOfThisProcess();
    std::optional<UpdateError> error;
    if (Updater::Setup *ready = std::get_if<Updater::Setup>(&setup)) {
        // Done before start() receives the setup, so a relaunched copy does not run the update
        // test again.
        ready->relaunchArguments = relaunchArguments(ready->relaunchArguments);
        error = made->start(*ready);
    } else {
        error = std::get<UpdateError>(setup);
    }
    // The variant still tells which step failed: it holds a Setup if start() refused, and an
    // UpdateError if there was no setup at all. A test ends with status 1 in both cases. An
    // ordinary run warns only in the first, and toldWhy is set only when that warning is printed.
    if (error) {
        say(QStringLiteral("could not start: ") + error->description);
        if (testFeed)
            CheckEnd::request(1);
        // An installed copy that cannot update itself says why once; a build run from its own
        // folder never updates and says nothing.
        else if (std::holds_alternative<Updater::Setup>(setup) && !std::exchange(toldWhy, true))
            qWarning("updates: %s", qPrintable(error->description));
        return;
    }
    if (testFeed)
        made->setLeave([](int status) { CheckEnd::request(status); });
    // Stored before started() is emitted, so a slot that asks canCheck() or updater() finds the
    // updater in place.
    heldDriver = std::move(held);
    updaterObject = std::move(made);
    emit started();
    // The task holds both objects by reference across its waits, so they must outlive the whole
    // test.
    if (testFeed)
        tasks.start([&options, &demo] { return runTest(options, demo); });
}

// The 90 seconds count from the last step, not from the start. Without the hide the run times out
// about 0.8 + 90 = 90.8 seconds in; with it, after 0.8 + 3 + 90 = 93.8 seconds plus the time the
// reveal takes.
MainTask Updates::runTest(const LaunchOptions &options, const DemoState &demo)
{
    // A cancelled wait counts as over.
    co_await Tasks::sleep(firstWait);
    say(QStringLiteral("from ") + bundleText(QStringLiteral("CFBundleShortVersionString")) + QStringLiteral(" (")
        + bundleText(QStringLiteral("CFBundleVersion")) + QLatin1Char(')'));
    if (Updater *updater = shared().updater())
        updater->checkForUpdates();
    if (options.updateHide) {
        QuickHide::shared().hide(false);
        say(QStringLiteral("hidden"));
        co_await Tasks::sleep(hiddenWait);
        // Read before the reveal begins, so nothing asked after it is counted.
        say(QStringLiteral("checks asked while hidden: ") + QString::number(demo.demoVerifyAsked));
        QCoro::Task<> revealing = QuickHide::shared().reveal();
        co_await std::move(revealing);
        say(QStringLiteral("shown"));
    }
    co_await Tasks::sleep(testLimit);
    say(QStringLiteral("timed out"));
    CheckEnd::request(2);
}

std::optional<QString> Updates::feedAddress()
{
    return testFeed;
}

// An empty answer lets the check go ahead. In a test the scheduled kind is refused, so it cannot
// run beside the check that runTest() asks for.
std::optional<UpdateError> Updates::refuseCheck(CheckKind kind)
{
    if (!testFeed || kind != CheckKind::scheduled)
        return std::nullopt;
    UpdateError error;
    error.description = QStringLiteral("the test runs its own check");
    error.domain = QStringLiteral("Quillory");
    error.code = 1;
    return error;
}

bool Updates::relaunchAfterInstall()
{
    return testFeed ? relaunchTest : true;
}

void Updates::willRelaunch()
{
    say(QStringLiteral("relaunching"));
    emit relaunching();
}

void Updates::relaunchFailed()
{
    emit stayed();
}

void Updates::aborted(const UpdateError &error)
{
    say(QStringLiteral("aborted: ") + describe(error));
}

// The updater goes first because it was built on a reference to the held driver.
void Updates::reset()
{
    updaterObject.reset();
    heldDriver.reset();
    testFeed.reset();
    relaunchTest = false;
    toldWhy = false;
    printingOn = false;
}
