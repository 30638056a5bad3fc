#pragma once

#include "PdfPlugin.h"

// The PDF engine's plugin, found as the program's other plugins are (Plugins::folders).
namespace PdfEngine {

inline constexpr const char *pluginFile = "quillory-pdf.so";

// The engine, loaded on the first call from any thread; null where its plugin cannot be loaded,
// which the log says once.
PdfPlugin *plugin();

} // namespace PdfEngine
