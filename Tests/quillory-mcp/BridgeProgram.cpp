/*
 * Runs the real bridge program in a scratch home: fresh() makes the home, the environment and both
 * paths derive from it, and run() carries one session from input to collected output.
 */
#include "BridgeProgram.h"

#include "TestMain.h"

#include <QDir>
#include <QProcess>

BridgeProgram BridgeProgram::fresh()
{
    static int counter = 0;
    BridgeProgram bridge;
    bridge.home = TestMain::scratch() + "/host" + QString::number(++counter);
    QDir().mkpath(bridge.home);
    return bridge;
}

QProcessEnvironment BridgeProgram::environment() const
{
    // Begins empty, so nothing from the test's own surroundings reaches the program.
    QProcessEnvironment environment;
    environment.insert("HOME", home);
    environment.insert("PATH", "/usr/bin:/bin");
    return environment;
}

QString BridgeProgram::socketPath(bool demo) const
{
    return home + "/.local/share/Quillory/" + (demo ? "agent-demo.sock" : "agent.sock");
}

QString BridgeProgram::defaultsPath() const
{
    return home + "/.config/quillory/com.pemvar.quillory.plist";
}

BridgeProgram::Run BridgeProgram::run(const QByteArray &input, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted())
        return result;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    // A crash gives -1, the value Run also keeps when the program never started.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}
