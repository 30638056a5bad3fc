#pragma once

#include "Agent/InstanceLock.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"

#include <QDBusConnection>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AfterFirstPaint;
class IntentBus;
class MainWindow;
class PasswordAuth;
class SingleInstance;
class TrayItem;
class TrayPanel;
class UserAuth;

// One window run of the application: the instance lock, the owner check, the model, the main
// window "main", the tray item, the answer to a second start and the intents on the bus. main() makes one after the
// application object; a test can make one the same way. The bus is joined, and a demo run's
// attachment files written, only once "main" has first been drawn.
class QuilloryApp {
public:
    // The run, or none with the status the process ends with.
    struct Started {
        std::unique_ptr<QuilloryApp> app;
        int status = 0;
    };

    // What the scenario checks hang on the run besides starting (AppModel::Environment's
    // startChecks); main() gives the checks' own, and a run without them has none.
    struct Checks {
        // Told how to open "main" again as a second start would; told an empty function when the
        // run ends.
        std::function<void(std::function<void()>)> reopen;
        // A first-run check set up for this run: its report once "main" has come up, which ends
        // the process.
        std::function<QCoro::Task<>(AppModel &)> firstRun;
    };

    // Needs a QApplication. A second start asks the running one, over `bus` (the session bus
    // when none is given), to show "main".
    static Started start(const LaunchOptions &options, AppModel::Environment environment = {},
                         const std::optional<QDBusConnection> &bus = std::nullopt, Checks checks = {});
    ~QuilloryApp();

    AppModel &model() { return *appModel; }
    // The main window while it is open.
    MainWindow *window() const;
    TrayItem &tray() { return *trayItem; }
    // The tray item's panel, made the first time it is asked for: most runs never open it.
    TrayPanel &trayPanel();
    // Opens "main", or brings it up when it is open.
    void openMain();

private:
    explicit QuilloryApp(const QString &support);
    void activate();
    // What showing "main" need not wait for: the answer to a second start and the intents on
    // the bus, and the demo attachment files.
    void settle(const QDBusConnection &bus);
    // Serves the bus name and the intents on bus.
    void join(const QDBusConnection &bus);
    // Before an update's relaunch: gives up the lock and the bus name, and takes them no more.
    void letGo();
    // The relaunch failed: takes them back.
    void holdOn();

    InstanceLock lock;
    std::unique_ptr<PasswordAuth> auth;
    UserAuth *previousAuth = nullptr;
    std::unique_ptr<AppModel> appModel;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<IntentBus> intents;
    TrayItem *trayItem = nullptr;
    std::unique_ptr<TrayPanel> panel;
    QPointer<MainWindow> main;
    std::unique_ptr<AfterFirstPaint> settling;
    // The bus once settled on, joined or not.
    std::optional<QDBusConnection> settledOn;
    Checks checks;
    bool leaving = false;
};
