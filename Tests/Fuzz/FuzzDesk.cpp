#include "FuzzDesk.h"
#include "FuzzTarget.h"

#include "Defaults.h"
#include "Demo/Demo.h"
#include "EventStore.h"
#include "Keychain.h"
#include "Model/AppModel.h"
#include "SystemEvents.h"
#include "TestLoop.h"
#include "UserAuth.h"

AgentDesk &FuzzDesk::desk()
{
    static MemoryKeychain keychain;
    static ScopedKeychain scopedKeychain{keychain};
    static SystemEvents events;
    static ScopedSystemEvents scopedEvents{events};
    static ScriptedUserAuth auth;
    static ScopedUserAuth scopedAuth{auth};
    static const QString folder = Fuzz::scratch() + QStringLiteral("/desk");
    static Defaults defaults(folder + QStringLiteral("/defaults.plist"));
    // Kept to the end of the process: destroyed by the exit handlers, after the statics it
    // uses (the calendar's readers), it would wait on a pool that is gone.
    static AppModel *const model = [] {
        defaults.set(QStringLiteral("agent.on"), true);
        AppModel::Environment environment;
        environment.defaults = &defaults;
        environment.support = folder + QStringLiteral("/support");
        environment.makeStore = [] { return std::make_unique<LinuxEventStore>(folder + QStringLiteral("/events.sqlite")); };
        environment.makeAgents = AgentDesk::make;
        environment.demoData = std::make_shared<const Demo>();
        auto made = std::make_unique<AppModel>(LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo")}),
                                               std::move(environment));
        TestLoop::spin();
        return made.release();
    }();
    return *model->agents;
}
