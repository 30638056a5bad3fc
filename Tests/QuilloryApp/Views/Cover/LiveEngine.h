#pragma once

#include <QCoreApplication>

// The web engine in a test program. It shares the application's GL contexts, which must be asked
// for before the application object is made, so this runs as the program starts. It draws
// without a GPU here, and without its sandbox, which refuses root, as scripts/run starts it.
namespace LiveEngine {

inline const bool ready = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

} // namespace LiveEngine
