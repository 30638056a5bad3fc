// Opening items, apps and links for the user. Nothing is reported back: an item that cannot
// be shown opens its app, or nothing happens.

#include "Model/WriteBacks.h"

#include "Connectors/Automation.h"
#include "Connectors/MailReply.h"
#include "Connectors/NotesShow.h"
#include "Model/DemoState.h"
#include "Model/MapsLink.h"
#include "Workspace.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// The link value of a text; none for a text that makes no link.
std::optional<QUrl> linkOf(const QString &text)
{
    // Strict parsing refuses a malformed text, such as one with a bare space in it, where Qt's
    // default mode would repair it and open something else.
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

// The index, the task queue and the demo state are kept as references, so they must outlive this
// object; `links` is taken by value and moved in.
WriteBacks::WriteBacks(bool demo, Index &index, TaskQueue &tasks, DemoState &demoState, Links links, QObject *parent)
    : QObject(parent), demo(demo), index(index), tasks(tasks), demoState(demoState), links(std::move(links))
{
}

// Each case either shows the item itself and returns, or breaks out to the last line, which opens
// the source's app. A demo run records the bare item id and stops before the workspace is touched.
void WriteBacks::open(const Item &item)
{
    if (demo) {
        demoState.demoOpened.append(item.id);
        return;
    }
    Workspace &workspace = Workspace::current();
    const QString link = item.url.value_or(QString());
    const QString app = bundleID(item.source);
    // The prefix takes in both http and https; a browser item with another kind of link, or none,
    // only gets its browser opened.
    const bool web = link.startsWith(QLatin1String("http"));

    switch (item.source) {
    case Source::notes:
        if (item.id.startsWith(QLatin1String("notes:"))) {
            // The task gets its own copy of the id, so it does not depend on `item` after this
            // call returns. mid(6) cuts off the prefix: "notes:x1" hands "x1" to the script.
            tasks.start([id = item.id.mid(6)]() -> MainTask {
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
            // The return sits inside this check, so a web link that does not parse still falls
            // through to opening the browser.
            if (const std::optional<QUrl> url = linkOf(link); url && workspace.isInstalled(app)) {
                workspace.openURL(*url, app);
                return;
            }
        }
        break;
    case Source::messages:
        // No app is named for these links: the system's own handler for the scheme takes them.
        if (link.startsWith(QLatin1String("sms:"))) {
            if (const std::optional<QUrl> url = linkOf(link))
                workspace.openURL(*url);
            return;
        }
        break;
    case Source::mail:
        // Without arguments for the show script there is no message to look for, and Mail is
        // simply opened.
        if (const std::optional<QStringList> arguments = MailReply::args(item, MailReply::Mode::show)) {
            tasks.start([this, item, arguments = *arguments] { return openMail(item, arguments); });
            return;
        }
        break;
    case Source::freeform:
        // A colon is taken as the sign of a link with a scheme; a text without one opens the app.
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
        // For these sources the link is used as a file path, not a URL. A file that is gone by now
        // opens its app instead.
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

// Both parameters are taken by value: the coroutine keeps its copies while it waits for the
// script, after the caller's own are gone.
MainTask WriteBacks::openMail(Item item, QStringList arguments)
{
    try {
        QCoro::Task<QString> showing = Automation::osascript(MailReply::script(), arguments);
        const QString printed = co_await std::move(showing);
        // Only an answer with this prefix names a message: "mid:abc" makes the link from "abc".
        // Any other answer, or an id that makes no link, goes on to open Mail.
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

void WriteBacks::open(const QString &bundleID)
{
    if (demo) {
        demoState.demoOpened.append(QStringLiteral("app:") + bundleID);
        return;
    }
    Workspace &workspace = Workspace::current();
    if (workspace.isInstalled(bundleID))
        workspace.open(bundleID);
}

void WriteBacks::openURL(const QString &text)
{
    // The demo records the text before it is parsed, so a text that makes no link is recorded too.
    if (demo) {
        demoState.demoOpened.append(QStringLiteral("url:") + text);
        return;
    }
    if (const std::optional<QUrl> url = linkOf(text))
        Workspace::current().openURL(*url);
}

void WriteBacks::showInMaps(const Item &item)
{
    // The link is made before the demo check, so a demo run records only items that have a place
    // to show.
    const std::optional<QString> link = MapsLink::of(item);
    if (!link)
        return;
    if (demo) {
        demoState.demoOpened.append(QStringLiteral("maps:") + item.id);
        return;
    }
    openURL(*link);
}

#include "moc_WriteBacks.cpp"
