#include "CoverEngine.h"

#include "WebEngineTab.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

std::unique_ptr<TabEngine> CoverEngine::page(const QString &folder)
{
    return std::make_unique<WebEngineTab>(profile(folder));
}

QWebEngineProfile &CoverEngine::profile(const QString &folder)
{
    static QWebEngineProfile *made = [&folder] {
        QWebEngineProfile *profile = nullptr;
        if (!folder.isEmpty()) {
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

#include "moc_CoverEngine.cpp"
