#pragma once

#include "Views/Cover/TabEngine.h"

#include <QString>
#include <QtPlugin>

#include <memory>

// What the browser cover needs of the web engine. The engine lives in a plugin of its own,
// loaded when the first browser cover is made, so that a run that never shows one maps none of
// the engine's libraries and makes no GL context.
class BrowserPlugin {
public:
    virtual ~BrowserPlugin() = default;

    // A new page on the cover's one profile, which the first call makes: its storage and cache
    // in folder (a private folder that exists), or off the record when folder is empty.
    virtual std::unique_ptr<TabEngine> page(const QString &folder) = 0;
};

#define BrowserPlugin_iid "com.pemvar.quillory.BrowserPlugin/1"
Q_DECLARE_INTERFACE(BrowserPlugin, BrowserPlugin_iid)
