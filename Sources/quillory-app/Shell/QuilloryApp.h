#pragma once

#include "Agent/InstanceLock.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"

#include <QDBusConnection>
#include <QPointer>

#include <memory>

class IntentBus;
class MainWindow;
class PasswordAuth;
class SingleInstance;
class TrayItem;
class UserAuth;

// One window run of the application: the instance lock, the owner check, the model, the main
// window "main", the tray item, the answer to a second start and the intents on the bus. main() makes one after the
// application object; a test can make one the same way.
class QuilloryApp {
public:
    // The run, or none with the status the process ends with.
    struct Started {
        std::unique_ptr<QuilloryApp> app;
        int status = 0;
    };

    // Needs a QApplication. A second start asks the running one, over `bus`, to show "main".
    static Started start(const LaunchOptions &options, AppModel::Environment environment = {},
                         const QDBusConnection &bus = QDBusConnection::sessionBus());
    ~QuilloryApp();

    AppModel &model() { return *appModel; }
    // The main window while it is open.
    MainWindow *window() const;
    TrayItem &tray() { return *trayItem; }
    // Opens "main", or brings it up when it is open.
    void openMain();

private:
    explicit QuilloryApp(const QString &support);
    void activate();

    InstanceLock lock;
    std::unique_ptr<PasswordAuth> auth;
    UserAuth *previousAuth = nullptr;
    std::unique_ptr<AppModel> appModel;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<IntentBus> intents;
    TrayItem *trayItem = nullptr;
    QPointer<MainWindow> main;
};
