#include "Views/Cover/BrowserEngine.h"

#include "Agent/PrivateFolder.h"
#include "Index/QuilloryPaths.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Cover/Favicons.h"
#include "Views/Cover/WebEngineTab.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cstdlib>

#include <unistd.h>

bool BrowserEngine::usable(unsigned uid, const std::function<QByteArray(const char *)> &getenv)
{
    return uid != 0 || !getenv("QTWEBENGINE_DISABLE_SANDBOX").isEmpty();
}

bool BrowserEngine::usable()
{
    return usable(::getuid(), [](const char *name) { return qgetenv(name); });
}

QWebEngineProfile &BrowserEngine::profile(bool persistent)
{
    static QWebEngineProfile *made = [persistent] {
        QWebEngineProfile *profile = nullptr;
        const QString folder = QuilloryPaths::support() + QStringLiteral("/cover-web");
        if (persistent && PrivateFolder::make(folder)) {
            profile = new QWebEngineProfile(QStringLiteral("cover"));
            profile->setPersistentStoragePath(folder + QStringLiteral("/storage"));
            profile->setCachePath(folder + QStringLiteral("/cache"));
            profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        } else {
            // Off the record: nothing of a demo run's browsing is kept.
            profile = new QWebEngineProfile;
        }
        profile->setHttpUserAgent(profile->httpUserAgent() + QLatin1Char(' ') + QLatin1String(applicationName));
        profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
        profile->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        // A page opens a window (a tab, through the tab's own rules) only on the user's click.
        profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        // An address of a scheme the engine does not load itself ends in the page, whichever
        // frame, window or typed address it came from: left to the engine, it would go to the
        // desktop's handler.
        profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, [](QWebEngineDownloadRequest *download) {
            download->cancel();
        });
        return profile;
    }();
    return *made;
}

std::unique_ptr<TabEngine> BrowserEngine::Factory::page()
{
    return std::make_unique<WebEngineTab>(*profile);
}

QCoro::Task<std::optional<QImage>> BrowserEngine::Factory::icon(QString scheme, QString host)
{
    return Favicons::icon(std::move(scheme), std::move(host));
}

void BrowserEngine::install()
{
    QuickHide::shared().setBrowserMaker([](const QString &start) -> QuickHide::BrowserCover * {
        const QuickHide::Controller::Parts *parts = QuickHide::shared().parts();
        if (!parts || !usable())
            return nullptr;
        static Factory factory(profile(!parts->demo));
        return new BrowserWindow(start, factory, &parts->keys);
    });
}
