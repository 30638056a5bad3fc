// Opening items, apps and links for the user, and the user's list of added apps. Nothing is
// reported back: an item that cannot be shown opens its app, or nothing happens.

#include "Model/AppModel.h"

#include "BundleInfo.h"
#include "Connectors/Automation.h"
#include "Connectors/MailReply.h"
#include "Connectors/NotesShow.h"
#include "Defaults.h"
#include "Model/DemoState.h"
#include "Model/MapsLink.h"
#include "Model/OpenOnlyApp.h"
#include "Workspace.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

const QString addedKey = QStringLiteral("apps.added");

// The link value of a text; none for a text that makes no link.
std::optional<QUrl> linkOf(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

void AppModel::open(const Item &item)
{
    if (demo()) {
        demoOnly->demoOpened.append(item.id);
        return;
    }
    Workspace &workspace = Workspace::current();
    const QString link = item.url.value_or(QString());
    const QString app = bundleID(item.source);
    const bool web = link.startsWith(QLatin1String("http"));

    switch (item.source) {
    case Source::notes:
        if (item.id.startsWith(QLatin1String("notes:"))) {
            tasks().start([id = item.id.mid(6)]() -> MainTask {
                try {
                    QCoro::Task<QString> showing = Automation::osascript(NotesShow::script(), {id});
                    co_await std::move(showing);
                } catch (const std::exception &) {
                    // A note Notes cannot show (refused, or gone) leaves nothing to do.
                }
            });
            return;
        }
        break;
    case Source::safari:
        if (web) {
            if (const std::optional<QUrl> url = linkOf(link); url && workspace.isInstalled(app))
                workspace.openURL(*url, app);
            return;
        }
        break;
    case Source::chrome:
    case Source::edge:
    case Source::firefox:
        if (web) {
            if (const std::optional<QUrl> url = linkOf(link); url && workspace.isInstalled(app)) {
                workspace.openURL(*url, app);
                return;
            }
        }
        break;
    case Source::messages:
        if (link.startsWith(QLatin1String("sms:"))) {
            if (const std::optional<QUrl> url = linkOf(link))
                workspace.openURL(*url);
            return;
        }
        break;
    case Source::mail:
        if (const std::optional<QStringList> arguments = MailReply::args(item, MailReply::Mode::show)) {
            tasks().start([this, item, arguments = *arguments] { return openMail(item, arguments); });
            return;
        }
        break;
    case Source::freeform:
        if (link.contains(QLatin1Char(':'))) {
            if (const std::optional<QUrl> url = linkOf(link); url && workspace.isInstalled(app))
                workspace.openURL(*url, app);
            return;
        }
        break;
    case Source::textedit:
    case Source::pages:
    case Source::numbers:
    case Source::keynote:
    case Source::preview:
    case Source::icloud:
    case Source::finder:
    case Source::word:
    case Source::excel:
    case Source::powerpoint:
    case Source::googledrive:
    case Source::onedrive:
    case Source::dropbox:
        if (!link.isEmpty() && QFileInfo::exists(link)) {
            workspace.openFile(link);
            return;
        }
        break;
    case Source::calendar:
    case Source::reminders:
    case Source::contacts:
    case Source::stickies:
    case Source::calls:
    case Source::photos:
    case Source::books:
    case Source::voicememos:
    case Source::podcasts:
        break;
    }
    open(app);
}

MainTask AppModel::openMail(Item item, QStringList arguments)
{
    try {
        QCoro::Task<QString> showing = Automation::osascript(MailReply::script(), arguments);
        const QString printed = co_await std::move(showing);
        if (printed.startsWith(QLatin1String("mid:"))) {
            if (const std::optional<QString> link = MailReply::link(printed.mid(4))) {
                openURL(*link);
                co_return;
            }
        }
    } catch (const std::exception &) {
        // Mail could not look: it opens as it is.
    }
    open(bundleID(item.source));
}

void AppModel::open(const QString &bundleID)
{
    if (demo()) {
        demoOnly->demoOpened.append(QStringLiteral("app:") + bundleID);
        return;
    }
    Workspace &workspace = Workspace::current();
    if (workspace.isInstalled(bundleID))
        workspace.open(bundleID);
}

void AppModel::openURL(const QString &text)
{
    if (demo()) {
        demoOnly->demoOpened.append(QStringLiteral("url:") + text);
        return;
    }
    if (const std::optional<QUrl> url = linkOf(text))
        Workspace::current().openURL(*url);
}

void AppModel::showInMaps(const Item &item)
{
    const std::optional<QString> link = MapsLink::of(item);
    if (!link)
        return;
    if (demo()) {
        demoOnly->demoOpened.append(QStringLiteral("maps:") + item.id);
        return;
    }
    openURL(*link);
}

void AppModel::addApps()
{
    if (!chooseApps)
        return;
    const AppPanel panel{QStringLiteral("Add apps to Quillory"), QStringLiteral("Pick the apps you want one click away."),
                         QStringLiteral("Add"), Workspace::current().apps()};
    const std::optional<QList<Workspace::App>> chosen = chooseApps(panel);
    if (!chosen)
        return;
    const QString self = BundleInfo::text(QStringLiteral("CFBundleIdentifier")).value_or(QString());
    for (const Workspace::App &app : *chosen) {
        const bool openOnly = std::any_of(OpenOnlyApp::all().cbegin(), OpenOnlyApp::all().cend(),
                                          [&](const OpenOnlyApp &only) { return only.bundleID == app.bundleID; });
        if (app.bundleID.isEmpty() || app.bundleID == self || addedApps().contains(app.bundleID) || openOnly)
            continue;
        setAddedApps(addedApps() + QStringList{app.bundleID});
    }
    if (!demo())
        userDefaults->set(addedKey, addedApps());
}

void AppModel::removeApp(const QString &bundleID)
{
    QStringList kept = addedApps();
    kept.removeAll(bundleID);
    setAddedApps(kept);
    if (!demo())
        userDefaults->set(addedKey, addedApps());
}
