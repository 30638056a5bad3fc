#pragma once

#include "Views/Cover/TabEngine.h"

#include <QString>

#include <functional>

class QWebEngineProfile;

// The web engine behind the browser cover: its one profile and the pages of the tabs. Nothing of
// the engine starts before the first browser cover.
namespace BrowserEngine {

// Appended to the engine's own user agent.
inline constexpr const char *applicationName = "Version/26.0 Safari/605.1.15";

// Whether the engine can run in this process: its sandbox refuses the superuser unless
// QTWEBENGINE_DISABLE_SANDBOX is set. getenv answers a variable's value, empty when unset.
bool usable(unsigned uid, const std::function<QByteArray(const char *)> &getenv);
// The same for this process.
bool usable();

// The "cover" profile: storage and cache in the support folder's "cover-web" (0700); off the
// record when `persistent` is no (demo runs). Made on first use.
QWebEngineProfile &profile(bool persistent);

// Lets quick hide make the browser cover: a BrowserWindow on the profile, persistent outside
// demo runs; none where the engine cannot run.
void install();

// Pages of the profile, and icons through Favicons.
class Factory final : public TabFactory {
public:
    explicit Factory(QWebEngineProfile &profile) : profile(&profile) {}
    std::unique_ptr<TabEngine> page() override;
    QCoro::Task<std::optional<QImage>> icon(QString scheme, QString host) override;

private:
    QWebEngineProfile *profile;
};

} // namespace BrowserEngine
