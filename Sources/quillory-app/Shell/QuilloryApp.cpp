/*
 * Puts one run of the application together in a fixed order: the instance lock, the look, the
 * password check, the model, the main window and the tray item; the bus is joined after the first
 * paint. A start that finds the lock taken asks its holder to come forward and yields no run.
 * Requests to open the window, from the tray, the bus or the intents, end in one method that makes
 * the window or brings it up. An update's relaunch gives the lock and the name away, and takes
 * them back if it fails.
 */
#include "Shell/QuilloryApp.h"

#include "AgentServer/AgentDesk.h"
#include "Defaults.h"
#include "Demo/Demo.h"
#include "Index/QuilloryPaths.h"
#include "Model/DemoState.h"
#include "Intents/IntentBus.h"
#include "Shell/AccessibleRoot.h"
#include "Shell/AfterFirstPaint.h"
#include "Shell/CheckRequests.h"
#include "Shell/MainStage.h"
#include "Shell/PasswordAuth.h"
#include "Shell/SingleInstance.h"
#include "Shell/TrayItem.h"
#include "Shell/TrayPanel.h"
#include "Update/Updates.h"
#include "UserAuth.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/RootView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/Appearance.h"
#include "Views/Parts/OwnIcon.h"

#include <QApplication>

#include <cstdio>

namespace {

void line(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void applyAppearance(const LaunchOptions &options, const Defaults &defaults)
{
    // Another value of the option is passed over: outside a demo run the stored setting then
    // decides, and "system" when nothing is stored.
    if (options.appearance == QLatin1String("dark") || options.appearance == QLatin1String("light")) {
        Appearance::apply(*options.appearance);
        return;
    }
    // A demo run keeps the desktop's look.
    if (options.demo)
        return;
    Appearance::apply(defaults.text(QStringLiteral("appearance")).value_or(QStringLiteral("system")));
}

} // namespace

QuilloryApp::QuilloryApp(const QString &support) : lock(support) {}

QuilloryApp::~QuilloryApp()
{
    // Dropped first, since its callback would settle a run that is being taken down.
    settling.reset();
    if (checks.reopen)
        checks.reopen(nullptr);
    QuickHide::shared().reset();
    intents.reset();
    panel.reset();
    // The window is built on the model, so it has to go before it. A window that was never opened
    // is null, which delete allows.
    delete main;
    appModel.reset();
    // Unset when start gave up at the lock, as nothing was installed then. The object itself is
    // destroyed only after this body, so the previous check is back in place before that.
    if (auth)
        UserAuth::install(previousAuth);
}

QuilloryApp::Started QuilloryApp::start(const LaunchOptions &options, AppModel::Environment environment,
                                        const std::optional<QDBusConnection> &bus, Checks checks)
{
    Defaults &defaults = environment.defaults ? *environment.defaults : Defaults::standard();
    // Windows of an earlier run are never reopened; a demo run leaves the user's defaults alone.
    if (!options.demo)
        defaults.set(QStringLiteral("ApplePersistenceIgnoreState"), true);

    const QString support = environment.support.isEmpty() ? QuilloryPaths::support() : environment.support;
    std::unique_ptr<QuilloryApp> app(new QuilloryApp(support));
    // Demo runs take the same lock: they recreate the demo index in the same folder.
    if (app->lock.acquire() == InstanceLock::Outcome::heldElsewhere) {
        // Status 0 means the running instance took the request. One that holds the lock but has
        // not yet drawn its window cannot answer, since it joins the bus only after that.
        if (SingleInstance::askRunning(bus.value_or(QDBusConnection::sessionBus())))
            return {nullptr, 0};
        line(stderr, QStringLiteral("quillory: Quillory is already running."));
        return {nullptr, 1};
    }
    // The tray item stays when the window is closed, and so must the run.
    QApplication::setQuitOnLastWindowClosed(false);
    AccessibleRoot::install();
    QApplication::setWindowIcon(OwnIcon::icon());
    applyAppearance(options, defaults);

    if (!environment.makeAgents)
        environment.makeAgents = AgentDesk::make;
    if (!environment.demoData)
        environment.demoData = std::make_shared<const Demo>();
    app->checks = std::move(checks);
    app->auth = std::make_unique<PasswordAuth>();
    app->previousAuth = &UserAuth::current();
    UserAuth::install(app->auth.get());
    // On a failure here app goes out of scope, and its destructor reinstalls the previous owner
    // check.
    try {
        app->appModel = std::make_unique<AppModel>(options, std::move(environment));
    } catch (const std::exception &error) {
        line(stderr, QStringLiteral("quillory: ") + QString::fromUtf8(error.what()));
        return {nullptr, 1};
    }
    // The run stays at this address when the unique_ptr is moved to the caller, so the callbacks
    // can hold it plainly. The two update connections end with the model, their context object.
    QuilloryApp *self = app.get();
    QObject::connect(&Updates::shared(), &Updates::relaunching, app->appModel.get(), [self] { self->letGo(); });
    QObject::connect(&Updates::shared(), &Updates::stayed, app->appModel.get(), [self] { self->holdOn(); });
    // The bridge starts the application without a window.
    if (!options.agentLaunch)
        app->openMain();
    AppModel &model = *app->appModel;
    TrayItem::FirstRun firstRun;
    if (app->checks.firstRun)
        firstRun = [report = app->checks.firstRun, &model] { return report(model); };
    app->trayItem = new TrayItem({.options = model.options(),
                                  .tasks = model.tasks(),
                                  .demo = model.demoState(),
                                  .hide = ModelParts::hide(model),
                                  .onHidden = [&model](QObject *context, std::function<void()> changed) {
                                      QObject::connect(&model, &AppModel::hiddenChanged, context, std::move(changed));
                                  }},
                                 [self] { self->openMain(); }, [self] { self->activate(); },
                                 [self](const std::optional<QRect> &anchor) { self->trayPanel().toggle(anchor); }, std::move(firstRun), &model);
    // The hide check opens the application again as a second start would.
    if (app->checks.reopen)
        app->checks.reopen([self] { self->openMain(); });
    app->settling = std::make_unique<AfterFirstPaint>(app->main, [self, bus] {
        self->settle(bus.value_or(QDBusConnection::sessionBus()));
    });
    return {std::move(app), 0};
}

void QuilloryApp::settle(const QDBusConnection &bus)
{
    // Kept even while leaving: if the relaunch then fails, holdOn joins on it. If the failure
    // comes before this point, holdOn finds no bus and the join is left to this function.
    settledOn = bus;
    // During a relaunch the new copy takes the name.
    if (!leaving)
        join(bus);
    appModel->writeDemoFiles();
    // The demo data was seeded without an import, the step that otherwise asks for this.
    if (appModel->demo())
        appModel->indexSubstrings();
}

void QuilloryApp::join(const QDBusConnection &bus)
{
    instance = std::make_unique<SingleInstance>(bus, [this] { openMain(); });
    // The intents answer under the name the instance holds, on its connection.
    if (instance->serving())
        intents = std::make_unique<IntentBus>(bus, [this] { openMain(); });
}

void QuilloryApp::letGo()
{
    // Set before anything is given up, so a first paint still to come does not join again. The
    // rest undoes join in reverse, and the lock goes last, so whoever gets it finds the name
    // already given up.
    leaving = true;
    intents.reset();
    instance.reset();
    lock.release();
}

void QuilloryApp::holdOn()
{
    leaving = false;
    lock.acquire();
    if (settledOn)
        join(*settledOn);
}

MainWindow *QuilloryApp::window() const
{
    return main;
}

void QuilloryApp::openMain()
{
    // The pointer empties itself when the window is destroyed, so a later request builds a new one
    // with its own start task.
    if (!main) {
        main = new MainWindow(*appModel, [this] {
            openMain();
            activate();
        });
        // The panel views show a card in place of the pages.
        if (appModel->demo() && main->root())
            CheckRequests::follow(appModel->demoState(), *main->root()->pageArea());
        MainStage::start(appModel->options(), appModel->tasks());
    }
    main->show();
    main->raise();
}

TrayPanel &QuilloryApp::trayPanel()
{
    if (!panel) {
        panel = std::make_unique<TrayPanel>(ModelParts::tray(*appModel), appModel->tasks(), [this] {
            openMain();
            activate();
        });
        // The password prompt of an unlock from the panel stands over it.
        auth->setOwner(panel.get());
    }
    return *panel;
}

// Kept apart from openMain: the callbacks of the window and the panel ask for the focus as well,
// while requests over the bus only show and raise the window.
void QuilloryApp::activate()
{
    if (main)
        main->activateWindow();
}
