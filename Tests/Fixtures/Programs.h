#pragma once

#include <QString>

namespace Fixtures {

// The built quillory-script interpreter, found from the test program's own folder.
QString scriptInterpreter();

// Writes an executable shell script into the scratch folder and answers its path: a stand-in
// for a tool or an interpreter whose behaviour a test needs to choose.
QString shellTool(const QString &name, const QString &body);

}
