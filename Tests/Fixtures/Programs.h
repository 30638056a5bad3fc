#pragma once

#include <QString>

namespace Fixtures {

// The built quillory-script interpreter, found from the test program's own folder.
QString scriptInterpreter();

// Runs scripts through the built quillory-script while it lives (a test may point the script
// host elsewhere meanwhile) and through the machine's own interpreter again after it.
class ScriptInterpreter {
public:
    ScriptInterpreter();
    ~ScriptInterpreter();
    ScriptInterpreter(const ScriptInterpreter &) = delete;
    ScriptInterpreter &operator=(const ScriptInterpreter &) = delete;

    // The built interpreter; empty when it is not built.
    const QString &path() const { return built; }

private:
    QString built;
};

// Writes an executable shell script into the scratch folder and answers its path: a stand-in
// for a tool or an interpreter whose behaviour a test needs to choose.
QString shellTool(const QString &name, const QString &body);

}
