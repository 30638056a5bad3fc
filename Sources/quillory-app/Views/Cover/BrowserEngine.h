#pragma once

#include "Views/Cover/BrowserPlugin.h"

#include <QString>
#include <QStringList>

#include <functional>

// The browser cover's side of the web engine: finding and loading the engine's plugin, and the
// pages of the tabs on it. Nothing of the engine is loaded before the first browser cover.
namespace BrowserEngine {

// Whether the engine can run in this process: its sandbox refuses the superuser unless
// QTWEBENGINE_DISABLE_SANDBOX is set. getenv answers a variable's value, empty when unset.
bool usable(unsigned uid, const std::function<QByteArray(const char *)> &getenv);
// The same for this process.
bool usable();

// The plugin's file name, and the folders it is looked for in: the program's plugin folders
// (Plugins::folders).
inline constexpr const char *pluginFile = "quillory-browser.so";
QStringList pluginFolders();

// The engine from the first of the folders that holds its plugin. Throws a TextError saying
// which file failed and why, or where none was found.
BrowserPlugin &plugin(const QStringList &folders);
// The engine from pluginFolders(), loaded on the first call that succeeds.
BrowserPlugin &plugin();

// Where the cover's profile keeps its storage and cache: the support folder's "cover-web"
// (0700) when persistent; empty, off the record, otherwise (demo runs) or when the folder
// cannot be made.
QString storage(bool persistent);

// Pages of the engine, and icons through Favicons.
class Factory final : public TabFactory {
public:
    Factory(BrowserPlugin &engine, QString folder) : engine(&engine), folder(std::move(folder)) {}
    std::unique_ptr<TabEngine> page() override;
    QCoro::Task<std::optional<QImage>> icon(QString scheme, QString host) override;

private:
    BrowserPlugin *engine;
    QString folder;
};

// Lets quick hide make the browser cover: a BrowserWindow on the engine, persistent outside
// demo runs; none where the engine cannot run. The engine is loaded then; where it cannot be,
// the maker throws why.
void install();

} // namespace BrowserEngine
