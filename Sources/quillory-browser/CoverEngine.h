#pragma once

#include "Views/Cover/BrowserPlugin.h"

#include <QObject>

class QWebEngineProfile;

// The web engine behind the browser cover: its one profile and the pages of the tabs. The
// plugin is loaded into the application, whose symbols (the clock, the tab's interface) it uses.
class CoverEngine final : public QObject, public BrowserPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BrowserPlugin_iid)
    Q_INTERFACES(BrowserPlugin)
public:
    // Appended to the engine's own user agent.
    static constexpr const char *applicationName = "Version/26.0 Safari/605.1.15";

    std::unique_ptr<TabEngine> page(const QString &folder) override;

    // The "cover" profile, made on first use: storage and cache in folder, or off the record
    // when folder is empty (demo runs).
    static QWebEngineProfile &profile(const QString &folder);
};
