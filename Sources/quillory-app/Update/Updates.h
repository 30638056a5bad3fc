#pragma once

#include "MainTask.h"
#include "Updater/UpdateDriver.h"
#include "Views/Parts/UpdateControl.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DemoState;
class HeldDriver;
class Updater;
struct LaunchOptions;

// The application's one update controller: makes the updater once per process with the held
// interface around the real one, answers the updater's questions, and runs the scripted update
// test ("--demo --update-test <feed>"). Outside demo runs the interface is StandardDriver's
// dialogs; a demo run has an updater only for that test. Main thread only.
class Updates : public UpdateControl, public UpdaterDelegate {
    Q_OBJECT
public:
    Updates();
    ~Updates() override;

    static Updates &shared();

    // Creates and starts the updater for the run of those options, once; a failed start may be
    // tried again. The scripted test runs on `tasks` and reads the demo's state.
    void start(const LaunchOptions &options, TaskQueue &tasks, const DemoState &demo);
    Updater *updater() const { return updaterObject.get(); }
    HeldDriver *driver() const { return heldDriver.get(); }

    // "update: " and text on standard output, at once, while a scripted test runs; else nothing.
    static void say(const QString &text);
    // "D [X 4]", and " because E [Y -7]" for the one error beneath it.
    static QString describe(const UpdateError &error);
    static bool printing() { return printingOn; }

    // The scripted update test, once the updater runs: reports the version, asks for one check,
    // quick-hides and reveals with "--update-hide", and ends the run with status 2 when nothing
    // else has ended it 90 s on.
    static MainTask runTest(const LaunchOptions &options, const DemoState &demo);

    // The arguments a relaunch gets: this run's, less the update test's switches.
    static QStringList relaunchArguments(const QStringList &arguments);

    std::optional<QString> feedAddress() override;
    std::optional<UpdateError> refuseCheck(CheckKind kind) override;
    bool relaunchAfterInstall() override;
    void willRelaunch() override;
    void relaunchFailed() override;
    void aborted(const UpdateError &error) override;

    // Tests: forgets the updater, the test and the printing switch.
    void reset();

    bool canCheck() const override { return updaterObject != nullptr; }
    void check() override;
    void revealed() override;

signals:
    // The new version is about to start: the run lets go of the instance lock and the bus name,
    // and takes them no more.
    void relaunching();
    // It could not be started: the run takes them back and goes on.
    void stayed();

private:
    static inline bool printingOn = false;
    std::unique_ptr<HeldDriver> heldDriver;
    std::unique_ptr<Updater> updaterObject;
    std::optional<QString> testFeed;
    bool relaunchTest = false;
    // Whether an ordinary run has said why it cannot update itself; start runs again after
    // each reveal.
    bool toldWhy = false;
};
