/*
 * Keeps a browser tab's title, address, icon, history flags and progress in step with its engine
 * page. The engine's change signal runs sync(), which copies the page's state into the fields,
 * signals on if one of them differed, and tells the owner either way. load() or go() begins the
 * page and stop() cuts the link to it. The icon is fetched apart from the rest, by a task in the
 * tab's own queue.
 */
#include "Views/Cover/WebTab.h"

#include "MainTask.h"
#include "Model/TypedAddress.h"
#include "Views/Cover/BrowserTabs.h"

namespace {

// The start page, shown from the engine's own blank or inline address, has no address of its own.
bool blankPage(const QUrl &url)
{
    return url.isEmpty() || url.toString() == QLatin1String("about:blank") || url.scheme() == QLatin1String("data");
}

} // namespace

const QString WebTab::startPageHtml = QStringLiteral("<!doctype html><meta name=color-scheme content='light dark'><title>Start Page</title>");
const QString WebTab::startPageTitle = QStringLiteral("Start Page");

WebTab::WebTab(std::optional<QString> start, QString title, TabFactory &factory, BrowserTabs *owner)
    : QObject(owner)
    , identity(QUuid::createUuid())
    , page(factory.page())
    , start(std::move(start))
    , owner(owner)
    , factory(&factory)
    , titleText(std::move(title))
{
    // Read before anything loads, so a tab not yet started already has an address to show and a
    // site for the first fetchIcon().
    if (this->start)
        address = TypedAddress::read(*this->start);
    follow();
    fetchIcon();
}

WebTab::~WebTab() = default;

void WebTab::follow()
{
    following = true;
    connect(page.get(), &TabEngine::changed, this, &WebTab::sync);
    // A request is dropped when the owner is gone or the scheme may not open a tab, as with a
    // mailto: link.
    connect(page.get(), &TabEngine::newWindow, this, [this](const QUrl &url) {
        if (owner && opensTab(url))
            owner->newTab(url);
    });
}

void WebTab::stop()
{
    page->stop();
    // Drops both connections made in follow(). With sync() no longer called, the fields keep their
    // last values; the flag lets stop() run twice.
    if (following) {
        following = false;
        disconnect(page.get(), nullptr, this, nullptr);
    }
}

void WebTab::load()
{
    began = true;
    if (start) {
        // A start text that can't be read as an address falls through to the start page.
        if (const std::optional<QUrl> url = TypedAddress::read(*start)) {
            page->load(*url);
            return;
        }
    }
    page->showStartPage();
}

void WebTab::go(const QString &typed)
{
    const std::optional<QUrl> url = TypedAddress::destination(typed);
    if (!url)
        return;
    // Set only once there is a destination, so blank text doesn't mark the tab as started.
    began = true;
    page->load(*url);
}

QString WebTab::shortAddress(const std::optional<QUrl> &url)
{
    if (!url || url->host().isEmpty() || !url->scheme().startsWith(QLatin1String("http")))
        return QString();
    QString host = url->host();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

QString WebTab::shown() const
{
    return shortAddress(address);
}

bool WebTab::opensTab(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || url.toString() == QLatin1String("about:blank");
}

void WebTab::sync()
{
    bool moved = false;
    const QString pageTitle = page->title();
    // A page without a title yet leaves the earlier one standing, and a blank page below likewise
    // leaves the address.
    if (!pageTitle.isEmpty() && pageTitle != titleText) {
        titleText = pageTitle;
        moved = true;
    }
    const QUrl pageUrl = page->url();
    if (!blankPage(pageUrl) && address != pageUrl) {
        address = pageUrl;
        moved = true;
    }
    auto take = [&moved](auto &field, const auto &value) {
        if (field != value) {
            field = value;
            moved = true;
        }
    };
    take(back, page->canBack());
    take(forward, page->canForward());
    take(busy, page->loading());
    take(fraction, page->progress());
    fetchIcon();
    if (moved)
        emit changed();
    if (owner)
        owner->pageChanged(this);
}

void WebTab::fetchIcon()
{
    if (!address || address->host().isEmpty() || !address->scheme().startsWith(QLatin1String("http")))
        return;
    // A site on a port of its own keeps its icon there too.
    const QString host = address->port() == -1 ? address->host() : address->host() + QLatin1Char(':') + QString::number(address->port());
    if (host == iconSite)
        return;
    // Noted before the fetch starts, so the many sync() calls of one page load don't each start
    // another. A site that gave no icon isn't asked again until the tab has been on a different
    // one.
    iconSite = host;
    const QString scheme = address->scheme();
    // The queue is the tab's: a tab that goes ends its fetch with it.
    tasks.start([this, scheme, host]() -> MainTask {
        QCoro::Task<std::optional<QImage>> fetching = factory->icon(scheme, host);
        const std::optional<QImage> image = co_await std::move(fetching);
        // The tab may have moved to another site during the wait; the late answer must not replace
        // that site's icon.
        if (iconSite != host)
            co_return;
        const QImage next = image.value_or(QImage());
        // The previous site's icon stays until this point, and a site without one then clears it
        // with a null image.
        if (next != iconImage || next.isNull() != iconImage.isNull()) {
            iconImage = next;
            emit changed();
        }
    });
}

#include "moc_WebTab.cpp"
